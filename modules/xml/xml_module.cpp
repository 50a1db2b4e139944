// The entry of the XML module: GetClass hands the core a factory that makes
// XML documents (class id 33) from an OpenRequest built by MakeXMLRequest.

#include <new>

#include "vexa/class_ids.h"
#include "vexa/core.h"
#include "vexa/counted.h"
#include "vexa/export.h"
#include "vexa/requests.h"
#include "vexa/xml.h"
#include "xml_document.h"

namespace Vexa::Xml {

namespace {

// The module's class object; the core's factory manager owns it.
class XmlFactory final : public Counted<IUnknow> {
public:
    // Class id 33 only: parse the request's text (open mode Parse) or start
    // an empty document bound to the path in text (NewAtPath). Anything
    // else, and any document that cannot be made, answers -1.
    int Query(IUnknow** out, int classId, void* arg) override {
        if (out == nullptr || classId != ClassId::XMLDocument || arg == nullptr) return -1;
        const auto* request = static_cast<const OpenRequest*>(arg);
        if (request->mode != kXMLRequestKind) return -1;
        XmlDocument* document = nullptr;
        try {
            switch (request->reserved1) {
            case XMLOpenMode::Parse: document = XmlDocument::Parse(request->text); break;
            case XMLOpenMode::NewAtPath: document = XmlDocument::CreateAt(request->text); break;
            default: return -1;
            }
        } catch (const std::bad_alloc&) {
            // No exception crosses a module border: a document too big for
            // memory is one that could not be made.
            return -1;
        }
        if (document == nullptr) return -1;
        *out = document;
        return 0;
    }
};

}  // namespace

}  // namespace Vexa::Xml

VEXA_EXPORT Vexa::IUnknow* GetClass(Vexa::ICore* /*core*/) { return new Vexa::Xml::XmlFactory(); }
