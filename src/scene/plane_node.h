#pragma once
// CPlaneNode (class id 213): the unit square (0, 0, 0) - (1, 1, 0), drawn
// translucent with an outline in pass 8 and picked as its two triangles;
// its box is the unit box.

#include "scene/shape_node.h"

namespace Vexa {

class CPlaneNode final : public CShapeNode {
public:
    explicit CPlaneNode(ICore* core);
    int ClassID() override;
    // The children; then, when visible and its box meets the mesh frustum
    // (or none is recorded yet), the queue.
    bool Cull(int stamp) override;
    bool Render(int pass) override;

protected:
    INode3D* NewNode() override;
    bool HitShape(Vector3* pos, Vector3* uvt, const Vector3& from, const Vector3& to) override;
};

}  // namespace Vexa
