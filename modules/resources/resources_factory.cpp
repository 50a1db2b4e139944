#include "resources_factory.h"

#include "resource_manager.h"
#include "vexa/class_ids.h"

namespace Vexa::Resources {

int CResourcesFactory::Query(IUnknow** out, int classId, void* arg) {
    if (out == nullptr) return -1;
    switch (classId) {
    case ClassId::ResourceManager:
        *out = new CResourceManager(m_core);
        return 0;
    default:
        return -1;
    }
}

}  // namespace Vexa::Resources
