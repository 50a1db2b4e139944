#pragma once
// BoxTree: a bounding-volume hierarchy over numbered boxes, the structure
// behind the space node. Built once over all boxes (median splits along the
// widest spread of the centres, small leaves); when boxes move, only their
// leaves and the ancestors whose bounds change are refitted, and the tree
// is rebuilt when so many boxes moved that refitted bounds grow loose.
// Nodes and boxes live in plain arrays; queries allocate nothing once the
// caller's output has room. Owned by value by its user.

#include <cstdint>
#include <vector>

namespace Vexa::Space {

struct Box {
    float min[3] = {0.0f, 0.0f, 0.0f};
    float max[3] = {0.0f, 0.0f, 0.0f};

    // Closed intervals: boxes that touch meet.
    bool Meets(const Box& other) const {
        // One branch for the six comparisons: the tests run in the hot loops
        // of queries, where a box meets or misses unpredictably.
        return (int(min[0] <= other.max[0]) & int(other.min[0] <= max[0]) & int(min[1] <= other.max[1]) &
                int(other.min[1] <= max[1]) & int(min[2] <= other.max[2]) & int(other.min[2] <= max[2])) != 0;
    }
    // Whether other lies wholly inside this box.
    bool Holds(const Box& other) const {
        return (int(min[0] <= other.min[0]) & int(other.max[0] <= max[0]) & int(min[1] <= other.min[1]) &
                int(other.max[1] <= max[1]) & int(min[2] <= other.min[2]) & int(other.max[2] <= max[2])) != 0;
    }
    bool operator==(const Box& other) const;
    bool operator!=(const Box& other) const { return !(*this == other); }
    void Merge(const Box& other);
};

class BoxTree {
public:
    static constexpr int kLeafSize = 8;

    // Builds the tree over boxes; item i is boxes[i].
    void Build(const std::vector<Box>& boxes);
    // Item's box becomes box; the tree follows at the next Refit. Items
    // outside the tree are ignored.
    void Move(int item, const Box& box);
    // Brings the bounds up to date with the moved boxes (or rebuilds when
    // more than a quarter of them moved since the last build). Returns the
    // number of tree nodes whose bounds were recomputed.
    int Refit();
    // Appends every item whose box meets volume, in no fixed order.
    void Query(const Box& volume, std::vector<int32_t>* out) const;
    // The same as slots: the places of the items in leaf order, so that a
    // user who keeps its own per-item data in slot order reads it in the
    // order the tree visits it.
    void QuerySlots(const Box& volume, std::vector<int32_t>* out) const {
        if (out != nullptr) VisitSlots(volume, [out](int32_t slot) { out->push_back(slot); });
    }
    // Calls visit(slot) for every slot whose box meets volume.
    template <class Visit>
    void VisitSlots(const Box& volume, Visit&& visit) const {
        VisitSlots(volume, visit, [&visit](int32_t begin, int32_t end) {
            for (int32_t slot = begin; slot < end; ++slot) visit(slot);
        });
    }
    // The same, with the slots of a subtree wholly inside volume handed to
    // range(begin, end) at once.
    template <class Visit, class Range>
    void VisitSlots(const Box& volume, Visit&& visit, Range&& range) const;
    int ItemOfSlot(int slot) const { return m_order[static_cast<std::size_t>(slot)]; }

    int Size() const { return static_cast<int>(m_slotBoxes.size()); }
    const Box& ItemBox(int item) const { return m_slotBoxes[static_cast<std::size_t>(m_slotOf[static_cast<std::size_t>(item)])]; }
    int PendingMoves() const { return static_cast<int>(m_moved.size()); }
    // The depth of the deepest leaf (0 for a lone root), for tests.
    int Depth() const;

private:
    // The slots below a node are one range: a subtree inside the volume is
    // answered whole, without testing its boxes.
    struct Node {
        Box box;
        int32_t left = 0;    // inner: the left child (the right one follows); 0 for a leaf
        int32_t begin = 0;   // the node's slots
        int32_t end = 0;
    };

    // Makes node the leaf or inner node over m_order[begin, end).
    void Fill(int32_t node, int32_t begin, int32_t end);
    void ComputeBounds(int32_t node);

    std::vector<Box> m_slotBoxes;    // per slot: the box of item m_order[slot]
    std::vector<Node> m_nodes;       // m_nodes[0] is the root
    std::vector<int32_t> m_parents;  // per node, -1 for the root
    std::vector<int32_t> m_order;    // per slot, its item: items grouped by leaf
    std::vector<int32_t> m_slotOf;   // per item, its slot
    std::vector<int32_t> m_leafOf;   // per item, its leaf
    std::vector<int32_t> m_moved;    // leaves with moved items since the last Refit
    std::vector<uint8_t> m_leafMarked;  // per node: listed in m_moved
    std::vector<float> m_centres;    // scratch of Build
    int m_movedSinceBuild = 0;
};

template <class Visit, class Range>
void BoxTree::VisitSlots(const Box& volume, Visit&& visit, Range&& range) const {
    if (m_slotBoxes.empty()) return;
    // Median splits keep the depth below 40 for any count an int holds.
    int32_t stack[64];
    int top = 0;
    stack[top++] = 0;
    const Node* nodes = m_nodes.data();
    const Box* boxes = m_slotBoxes.data();
    while (top > 0) {
        const Node& node = nodes[stack[--top]];
        if (!node.box.Meets(volume)) continue;
        if (volume.Holds(node.box)) {
            range(node.begin, node.end);
        } else if (node.left == 0) {
            for (int32_t slot = node.begin; slot < node.end; ++slot)
                if (boxes[slot].Meets(volume)) visit(slot);
        } else {
            stack[top++] = node.left + 1;
            stack[top++] = node.left;
        }
    }
}

}  // namespace Vexa::Space
