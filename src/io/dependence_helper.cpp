/*
 * A material description becomes an XML document made through the factory manager, with texture
 * paths rewritten relative to that document. The helper's method only adds the core's factory
 * manager.
 */
#include "io/dependence_helper.h"

#include "io/material_xml.h"
#include "platform/path.h"
#include "vexa/class_ids.h"
#include "vexa/core.h"
#include "vexa/factory_manager.h"
#include "vexa/material.h"
#include "vexa/xml.h"

namespace Vexa {

CDependenceHelper::CDependenceHelper(ICore* core, const char* path)
    : m_core(core), m_path(path == nullptr ? "" : path) {}

bool WriteMaterialDocument(IFactoryManager* factories, const char* path, const MaterialDescription& description) {
    if (factories == nullptr || path == nullptr) return false;
    // A copy is rewritten so the caller's description keeps its own paths; maps with an empty file
    // name stay empty.
    MaterialDescription relative = description;
    for (MaterialMap& map : relative.maps)
        if (!map.file.empty()) map.file = Platform::ToRelativePathName(map.file, path);

    OpenRequest request = MakeXMLRequest(XMLOpenMode::NewAtPath, path);
    IUnknow* made = nullptr;
    if (factories->Query(&made, ClassId::XMLDocument, &request) != 0 || made == nullptr) return false;
    auto* document = dynamic_cast<IMyXMLDom*>(made);
    bool saved = false;
    if (document != nullptr) {
        CMaterialXML2(document->GetRoot()).Write(relative);
        saved = document->Save();
    }
    // Once Query has made an object it is released on every path, whether or not the cast to a
    // document succeeded.
    made->Release();
    return saved;
}

bool CDependenceHelper::WriteMaterial(const char* path, MaterialDescription* description) {
    if (path == nullptr || description == nullptr || m_core == nullptr) return false;
    return WriteMaterialDocument(m_core->GetFactoryManager(), path, *description);
}

}  // namespace Vexa
