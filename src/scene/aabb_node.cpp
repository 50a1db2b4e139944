/*
 * Gives the unit shape node its class id and a cloning factory. Its cull step stops at the node
 * when it is hidden or its ghost fails the current mesh frustum.
 */
#include "scene/aabb_node.h"

#include "core/frustum_hooks.h"
#include "scene/node_base_impl.h"

namespace Vexa {

CAABBNode::CAABBNode(ICore* core) : CShapeNode(core, Vector3(0, 0, 0), Vector3(1, 1, 1), true) {}

int CAABBNode::ClassID() { return ClassId::AABBNode; }

INode3D* CAABBNode::NewNode() { return new CAABBNode(m_core); }

bool CAABBNode::PassesCull() {
    return IsVisible() && m_ghost != nullptr && m_ghost->TestVisible(CMeshOnUpdateFrustum::Current());
}

bool CAABBNode::Cull(int stamp) {
    if (!PassesCull()) return true;
    return CNodeBase<INode3D>::Cull(stamp);
}

}  // namespace Vexa
