/*
 * Holds what all bone classes share: the path of names from below the enclosing skeleton down to
 * the bone. The path is rebuilt when the bone is given a parent and when it is loaded with its
 * children. The file also provides the matrix reader that bone records use, which rejects
 * non-finite values.
 */
#include "animation/bone_path_node.h"

#include <cmath>

#include "scene/node_base_impl.h"

namespace Vexa {

// The shared node base is instantiated here for the bone interface.
template class CNodeBase<IBoneNode>;

std::string BuildBonePath(INode3D* node) {
    if (node == nullptr) return "";
    std::string path = node->Name();
    // For skeleton S with hips, spine and neck below it, the neck's path is "hips/spine/neck".
    // With no skeleton above, the names run up to and include the root.
    for (INode3D* ancestor = node->GetParent(); ancestor != nullptr; ancestor = ancestor->GetParent()) {
        if (ancestor->ClassID() == ClassId::SkeletonNode) break;
        path = std::string(ancestor->Name()) + "/" + path;
    }
    return path;
}

bool ReadBoneMatrix(IFile* file, MatriX4* out) {
    MatriX4 m;
    if (!NodeDetail::ReadMatrix(file, &m)) return false;
    // The 16 floats are read as contiguous, starting at _11; out is written only when all of them
    // are finite.
    const float* values = &m._11;
    for (int i = 0; i < 16; ++i)
        if (!std::isfinite(values[i])) return false;
    *out = m;
    return true;
}

void CBonePathNode::SetParent(INode3D* parent) {
    CNodeBase<IBoneNode>::SetParent(parent);
    // The path is built after the base attach, so it reflects the new ancestors.
    m_bonePath = BuildBonePath(this);
}

bool CBonePathNode::Load(IFile* file) {
    // The flag is read before the base load runs, and only a load with children rebuilds the path
    // and shows the bone.
    const bool withChildren = (m_loadFlags & NodeLoad::Children) != 0;
    if (!CNodeBase<IBoneNode>::Load(file)) return false;
    if (withChildren) {
        m_bonePath = BuildBonePath(this);
        SetVisible(true);
    }
    return true;
}

}  // namespace Vexa
