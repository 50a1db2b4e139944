/*
 * Scene-node behaviour over the node base. After a load with children, or after a clone, the node
 * walks all its descendants and keeps a counted reference to each skeleton node. Those references
 * are released when the node is destroyed.
 */
#include "scene/scene_node.h"

#include "scene/node_base_impl.h"

namespace Vexa {

template <class I>
CSceneNodeBase<I>::~CSceneNodeBase() {
    for (ISkeletonNode* skeleton : m_skeletons)
        if (skeleton != nullptr) skeleton->Release();
    m_skeletons.clear();
}

template <class I>
void CSceneNodeBase<I>::CollectSkeletons() {
    NodeQueue descendants;
    this->GetDescendants(&descendants, 0);
    for (INode3D* node : descendants) {
        if (auto* skeleton = dynamic_cast<ISkeletonNode*>(node)) {
            skeleton->AddRef();
            m_skeletons.push_back(skeleton);
        }
    }
}

template <class I>
bool CSceneNodeBase<I>::Load(IFile* file) {
    const bool withChildren = (this->m_loadFlags & NodeLoad::Children) != 0;
    if (!CNodeBase<I>::Load(file)) return false;
    // Skeletons are gathered only when the load brought children in; the flag is read before the
    // base Load runs.
    if (withChildren) CollectSkeletons();
    return true;
}

template <class I>
bool CSceneNodeBase<I>::Clone(INode3D** out) {
    if (!CNodeBase<I>::Clone(out)) return false;
    if (out != nullptr && *out != nullptr)
        if (auto* copy = dynamic_cast<CSceneNodeBase*>(*out)) copy->CollectSkeletons();
    return true;
}

template class CNodeBase<ISceneNode>;
template class CSceneNodeBase<ISceneNode>;

int CSceneNode::ClassID() { return ClassId::SceneNode; }

INode3D* CSceneNode::NewNode() { return new CSceneNode(m_core); }

}  // namespace Vexa
