#pragma once
// CAABBNode (class id 200): a placeable unit box from (0, 0, 0) to
// (1, 1, 1), picked as that box and drawn by nobody. It takes part in the
// mesh frustum's culling through its ghost.

#include "scene/shape_node.h"

namespace Vexa {

class CAABBNode : public CShapeNode {
public:
    explicit CAABBNode(ICore* core);
    int ClassID() override;
    // Visible with a ghost that passes the mesh frustum: the children are
    // culled; the node itself goes to no queue.
    bool Cull(int stamp) override;
    bool Render(int) override { return false; }

protected:
    INode3D* NewNode() override;
    // Visible, and its ghost answers for the mesh frustum.
    bool PassesCull();
};

}  // namespace Vexa
