#pragma once
// CAABBGhostNode (class id 237): a visibility proxy. Other nodes name it
// with SetGhost; at every Update it tests its visibility box, the unit box
// (0, 0, 0) - (1, 1, 1) under its object matrix, against the core's two
// frustums and remembers each answer until the next Update. It is neither
// saved nor cloned and holds no render queue.

#include <map>

#include "scene/bounds/aabb.h"
#include "scene/shape_node.h"

namespace Vexa {

class CAABBGhostNode final : public CShapeNode {
public:
    explicit CAABBGhostNode(ICore* core);
    int ClassID() override;

    bool Save(IFile*) override { return false; }
    bool Load(IFile*) override { return false; }
    bool Clone(INode3D**) override { return false; }
    // The answer stored for volume by the last Update; false for any other.
    bool TestVisible(IAABB* volume) override;
    bool UpdateTM(DC_CONTEXT* dc) override;
    bool Update(DC_CONTEXT* dc, unsigned int flags) override;
    // Only when its own ghost is visible and answers for the null volume.
    bool Cull(int stamp) override;
    bool Render(int pass) override;
    // An invisible ghost box is not searched (nor its children).
    INode3D* Intersect(Vector3* outPos, Vector4* outHit, const Vector3* from, const Vector3* to, int flags,
                       INodeFilter* filter) override;

    CAABB& VisibilityBox() { return m_visibilityBox; }

private:
    CAABB m_visibilityBox;
    std::map<IAABB*, bool> m_results;  // borrowed keys, compared only
};

}  // namespace Vexa
