#pragma once
// A spatial index for tests: a plain node that answers a query by walking
// the nodes below it and taking those whose own box (GetAABB with flag 0)
// meets the volume, visible ones only unless every node is asked for. It
// counts the queries it answered.

#include "scene/bounds/aabb.h"
#include "scene/node_base.h"
#include "scene/node_base_impl.h"
#include "vexa/space_node.h"

namespace Vexa::TestKit {

class SpaceIndexNode : public CNodeBase<ISpaceNode> {
public:
    explicit SpaceIndexNode(ICore* core) : CNodeBase<ISpaceNode>(core) {}

    int ClassID() override { return ClassId::NullNode; }

    int Query(NodeList* out, IAABB* volume, int mode) override {
        ++queries;
        if (out == nullptr || volume == nullptr) return 0;
        NodeQueue below;
        GetDescendants(&below, 0);
        int added = 0;
        CAABB box;
        for (INode3D* node : below) {
            if (mode == ISpaceNode::Mode::Visibled && !node->IsVisible()) continue;
            if (!node->GetAABB(&box, 0) || !volume->IntersectAABB(&box)) continue;
            out->push_back(node);
            ++added;
        }
        return added;
    }

    // Nothing is kept between queries.
    int Refresh() override {
        NodeQueue below;
        GetDescendants(&below, 0);
        return static_cast<int>(below.size());
    }

    int queries = 0;
};

}  // namespace Vexa::TestKit
