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
        return min[0] <= other.max[0] && other.min[0] <= max[0] && min[1] <= other.max[1] &&
               other.min[1] <= max[1] && min[2] <= other.max[2] && other.min[2] <= max[2];
    }
    bool operator==(const Box& other) const;
    bool operator!=(const Box& other) const { return !(*this == other); }
    void Merge(const Box& other);
};

class BoxTree {
public:
    static constexpr int kLeafSize = 4;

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

    int Size() const { return static_cast<int>(m_boxes.size()); }
    const Box& ItemBox(int item) const { return m_boxes[static_cast<std::size_t>(item)]; }
    int PendingMoves() const { return static_cast<int>(m_moved.size()); }
    // The depth of the deepest leaf (0 for a lone root), for tests.
    int Depth() const;

private:
    struct Node {
        Box box;
        int32_t first = 0;   // leaf: first index in m_order; inner: left child (right = first + 1)
        int32_t count = 0;   // items of a leaf, 0 for an inner node
        int32_t parent = -1;
    };

    // Makes node the leaf or inner node over m_order[begin, end).
    void Fill(int32_t node, int32_t begin, int32_t end);
    void ComputeBounds(int32_t node);

    std::vector<Box> m_boxes;        // per item
    std::vector<Node> m_nodes;       // m_nodes[0] is the root
    std::vector<int32_t> m_order;    // items grouped by leaf
    std::vector<int32_t> m_leafOf;   // per item, its leaf
    std::vector<int32_t> m_moved;    // leaves with moved items since the last Refit
    std::vector<uint8_t> m_leafMarked;  // per node: listed in m_moved
    std::vector<float> m_centres;    // scratch of Build
    int m_movedSinceBuild = 0;
};

}  // namespace Vexa::Space
