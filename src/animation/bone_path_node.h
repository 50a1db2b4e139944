#pragma once
// CBonePathNode: what every bone class shares, the bone path. It is rebuilt
// whenever the bone is attached or loaded, and a bone loaded with its
// children becomes visible. CBoneNode and CATBoneNode derive from it.

#include <string>

#include "scene/node_base.h"
#include "vexa/bone_node.h"

namespace Vexa {

// The names from below the nearest skeleton (class id 215) down to node,
// joined by "/"; the skeleton's own name is not part of it.
std::string BuildBonePath(INode3D* node);

// Reads a matrix of a bone record: false when the bytes end first or a
// number in it is none (a corrupt file must not place a bone at NaN).
bool ReadBoneMatrix(IFile* file, MatriX4* out);

class CBonePathNode : public CNodeBase<IBoneNode> {
public:
    explicit CBonePathNode(ICore* core) : CNodeBase<IBoneNode>(core) {}

    bool Load(IFile* file) override;
    void SetParent(INode3D* parent) override;
    const char* GetBonePath() override { return m_bonePath.c_str(); }

private:
    std::string m_bonePath;
};

}  // namespace Vexa
