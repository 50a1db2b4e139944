#pragma once
// CSpaceNode (class id 216): the spatial index node. It keeps a BoxTree over
// the world boxes of the nodes below it and follows the subtree at every
// Update: a changed set of nodes rebuilds the tree, moved nodes refit it.
// It holds one reference to each indexed node, so that a node that leaves
// the subtree (and may be answered until the next refresh drops it) stays
// valid; the tree itself keeps the one reference of each child as for
// every node.

#include <vector>

#include "box_tree.h"
#include "scene/node_base.h"
#include "vexa/space_node.h"

namespace Vexa::Space {

class CSpaceNode final : public CNodeBase<ISpaceNode> {
public:
    explicit CSpaceNode(ICore* core);
    ~CSpaceNode() override;

    int ClassID() override;
    // The base's update of the subtree, then Refresh.
    bool Update(DC_CONTEXT* dc, unsigned int flags) override;

    int Query(NodeList* out, IAABB* volume, int mode) override;
    int Refresh() override;

    // For tests and benchmarks: the tree and how many bounds of it the last
    // refresh recomputed (0 when nothing moved).
    const BoxTree& Tree() const { return m_tree; }
    int LastRefitCount() const { return m_lastRefit; }
    int Rebuilds() const { return m_rebuilds; }

protected:
    INode3D* NewNode() override;

private:
    // The nodes below this one in depth-first order, their world boxes and
    // whether each is seen (itself and its ancestors up to here visible).
    void Collect(std::vector<INode3D*>* nodes, std::vector<Box>* boxes, std::vector<uint8_t>* seen);
    void DropIndex();
    // Copies the nodes and their seen flags into the tree's slot order.
    void SortBySlot();

    BoxTree m_tree;
    std::vector<INode3D*> m_indexed;  // one reference each, item order
    std::vector<uint8_t> m_seen;      // per item
    // m_indexed (borrowed) and m_seen in slot order, each with
    // kLeafSize - 1 empty places at the end.
    std::vector<INode3D*> m_slotNodes;
    std::vector<uint8_t> m_slotSeen;
    // Scratch of Refresh, kept to spare the allocations every frame.
    std::vector<INode3D*> m_walk;
    std::vector<Box> m_boxes;
    std::vector<uint8_t> m_walkSeen;
    bool m_built = false;
    int m_lastRefit = 0;
    int m_rebuilds = 0;
};

}  // namespace Vexa::Space
