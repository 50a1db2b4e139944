#include "resources_factory.h"

#include "resource_manager.h"
#include "scene_archive.h"
#include "vexa/requests.h"
#include "vexa/class_ids.h"

namespace Vexa::Resources {

int CResourcesFactory::Query(IUnknow** out, int classId, void* arg) {
    if (out == nullptr) return -1;
    switch (classId) {
    case ClassId::ResourceManager:
        *out = new CResourceManager(m_core);
        return 0;
    case ClassId::M2Archive: {
        // The archive loads before the request returns: a callback in the
        // request is not needed and is left to its owner.
        const auto* request = static_cast<const OpenRequest*>(arg);
        if (request == nullptr || request->mode != 2) return -1;
        CSceneArchive* archive = CSceneArchive::Open(m_core, request->text);
        if (archive == nullptr) return -1;
        *out = archive;
        return 0;
    }
    default:
        return -1;
    }
}

}  // namespace Vexa::Resources
