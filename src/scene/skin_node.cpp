#include "scene/skin_node.h"

#include "scene/mesh_node.h"
#include "scene/node_base_impl.h"
#include "vexa/skin.h"

namespace Vexa {

CSkinNode::CSkinNode(ICore* core, CMeshNode* meshNode, ISkin2* skin)
    : CNodeBase<INode3D>(core), m_meshNode(meshNode), m_skin(skin) {
    if (m_meshNode != nullptr) m_meshNode->SetVisible(false);
    if (m_skin != nullptr) m_skin->AddRef();
}

CSkinNode::~CSkinNode() { SafeRelease(m_skin); }

int CSkinNode::ClassID() { return ClassId::SkinNode; }

bool CSkinNode::Update(DC_CONTEXT* dc, unsigned int flags) {
    CNodeBase<INode3D>::Update(dc, flags);
    if (m_tries >= kMaxTries || m_meshNode == nullptr) return false;
    // Waiting for the mesh is no failed try: it may take many frames to load.
    if (m_meshNode->GetMesh() == nullptr) return true;
    if (m_meshNode->ApplySkin(m_skin)) {
        m_meshNode->SetVisible(true);
        return false;
    }
    ++m_tries;
    return true;
}

}  // namespace Vexa
