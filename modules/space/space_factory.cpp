#include "space_factory.h"

#include "space_node.h"
#include "vexa/class_ids.h"

namespace Vexa::Space {

int CSpaceFactory::Query(IUnknow** out, int classId, void*) {
    if (out == nullptr || classId != ClassId::SpaceNode) return -1;
    // Made empty, whether or not a data pointer comes with the request.
    *out = static_cast<INode3D*>(new CSpaceNode(m_core));
    return 0;
}

}  // namespace Vexa::Space
