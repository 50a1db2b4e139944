// XML documents, parsed by the XML module as the engine asks for them (class
// id 33 with the text); every element of a document that parses is walked
// (children, attributes, text), and the document is written out again.

#include "fuzz_session.h"
#include "vexa/class_ids.h"
#include "vexa/factory_manager.h"
#include "vexa/xml.h"

namespace {

void Walk(Vexa::IMyXMLNode* element) {
    if (Vexa::IMyXMLTextNode* text = element->GetTextNode()) text->GetContent();
    for (Vexa::IMyXMLElement* attribute : *element->GetAttributes()) {
        element->GetAttribute(attribute->GetName());
        attribute->GetValue();
    }
    const Vexa::XMLNodeList children = *element->GetChildren();
    for (Vexa::IMyXMLNode* child : children) {
        if (auto* named = dynamic_cast<Vexa::IMyXMLElement*>(child)) element->GetChild(named->GetName());
        Walk(child);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    Vexa::Core* core = Vexa::Fuzz::SharedCore({"xml"});
    // The request carries the text as a C string, as the engine passes it.
    const std::string text = Vexa::Fuzz::Bytes(data, size);
    Vexa::OpenRequest request = Vexa::MakeXMLRequest(Vexa::XMLOpenMode::Parse, text.c_str());
    Vexa::IUnknow* made = nullptr;
    if (core->GetFactoryManager()->Query(&made, Vexa::ClassId::XMLDocument, &request) != 0) return 0;
    if (auto* document = dynamic_cast<Vexa::IMyXMLDom*>(made)) {
        if (Vexa::IMyXMLNode* top = document->GetRoot()) Walk(top);
        document->FormatToFile("written.xml");
    }
    made->Release();
    return 0;
}
