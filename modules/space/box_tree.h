#pragma once
// BoxTree: a bounding-volume hierarchy over numbered boxes, the structure
// behind the space node. Built once over all boxes by median splits along
// the widest spread of the centres (rounded to whole leaves); every tree
// node holds up to four children side by side, one array per coordinate,
// and every leaf up to eight boxes the same way in a block of its own, so
// that a query tests four at once with no branch per box or child. When
// boxes move, only their leaves and the ancestors whose bounds change are
// refitted, and the tree is rebuilt when so many boxes moved that refitted
// bounds grow loose. Nodes and boxes live in plain arrays; queries allocate
// nothing once the caller's output has room. Owned by value by its user.

#include <cstdint>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
    static constexpr int kWidth = 4;  // children per tree node
    static_assert(kLeafSize == 2 * kWidth, "a leaf is tested as two groups of four boxes");

    // Builds the tree over boxes; item i is boxes[i].
    void Build(const std::vector<Box>& boxes);
    // Item's box becomes box; the tree follows at the next Refit. Items
    // outside the tree are ignored.
    void Move(int item, const Box& box);
    // Brings the bounds up to date with the moved boxes (or rebuilds when
    // more than a quarter of them moved since the last build). Returns the
    // number of child bounds recomputed.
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
    void VisitSlots(const Box& volume, Visit&& visit, Range&& range) const {
        VisitLeaves(
            volume,
            [&visit](int32_t begin, unsigned mask) {
                for (; mask != 0; mask &= mask - 1) visit(begin + __builtin_ctz(mask));
            },
            range);
    }
    // The same by leaves: leaf(begin, mask) for each leaf that partly meets
    // volume, bit i of mask set when slot begin + i meets it (i below
    // kLeafSize; a leaf may hold fewer slots, their bits are clear), and
    // range(begin, end) for the subtrees inside it.
    template <class Leaf, class Range>
    void VisitLeaves(const Box& volume, Leaf&& leaf, Range&& range) const;
    int ItemOfSlot(int slot) const { return m_order[static_cast<std::size_t>(slot)]; }

    int Size() const { return static_cast<int>(m_slotBoxes.size()); }
    const Box& ItemBox(int item) const { return m_slotBoxes[static_cast<std::size_t>(m_slotOf[static_cast<std::size_t>(item)])]; }
    int PendingMoves() const { return static_cast<int>(m_moved.size()); }
    // How many tree nodes lie above the deepest one (0 when the root's
    // children are all leaves), for tests.
    int Depth() const;

private:
    // Up to four children: an inner node (child is its index) or a leaf
    // (child is its block) whose items are the slots [begin, end). The
    // slots below any child are one range: a subtree inside the volume is
    // answered whole, without testing its boxes. Unused children meet
    // nothing.
    struct alignas(16) Node {
        float min[3][kWidth];
        float max[3][kWidth];
        int32_t child[kWidth];
        int32_t begin[kWidth];
        int32_t end[kWidth];
        uint32_t leaves;  // bit i: child i is a leaf
    };
    // The boxes of a leaf by coordinate, so that they are tested four at a
    // time from three cache lines side by side; places past the leaf's
    // slots meet nothing.
    struct alignas(16) LeafBlock {
        float min[3][kLeafSize];
        float max[3][kLeafSize];
    };
    // A child of a tree node.
    struct Lane {
        int32_t node = -1;
        int32_t lane = 0;
    };
    // The volume spread over four lanes.
    class VolumeLanes;

    static Node EmptyNode();
    static LeafBlock EmptyBlock();
    // Makes node the parent of [begin, end) split in up to four parts.
    void Fill(int32_t node, int32_t begin, int32_t end);
    // Orders [begin, end) about its median centre, the middle rounded to
    // whole leaves; returns the middle.
    int32_t Split(int32_t begin, int32_t end);
    void SetSlotBox(int32_t slot, const Box& box);
    Box LaneBox(Lane lane) const;
    void ComputeLane(Lane lane);

    std::vector<Box> m_slotBoxes;    // per slot: the box of item m_order[slot]
    std::vector<Node> m_nodes;       // m_nodes[0] is the root; empty for no items
    std::vector<LeafBlock> m_blocks;  // per leaf
    std::vector<Lane> m_parents;     // per node, where it hangs in its parent
    std::vector<int32_t> m_order;    // per slot, its item: items grouped by leaf
    std::vector<int32_t> m_slotOf;   // per item, its slot
    std::vector<Lane> m_leafOf;      // per item, its leaf
    std::vector<Lane> m_moved;       // leaves with moved items since the last Refit
    std::vector<uint8_t> m_leafMarked;  // per node and child: listed in m_moved
    std::vector<float> m_centres;    // scratch of Build
    int m_movedSinceBuild = 0;
};

class BoxTree::VolumeLanes {
public:
    explicit VolumeLanes(const Box& volume) {
#if defined(__SSE2__)
        for (int a = 0; a < 3; ++a) m_min[a] = _mm_set1_ps(volume.min[a]), m_max[a] = _mm_set1_ps(volume.max[a]);
#else
        m_volume = volume;
#endif
    }
    // Bit i: box i of four meets the volume; *hold (when asked for) bit i:
    // it lies wholly inside. The boxes' coordinates are rows of four
    // floats, 16-byte aligned: min[a * Stride + i], max[a * Stride + i].
    template <std::size_t Stride>
    unsigned Test(const float* min, const float* max, unsigned* hold) const;
    // Bit i: box i of the leaf meets the volume.
    unsigned TestLeaf(const LeafBlock& leaf) const {
        return Test<kLeafSize>(leaf.min[0], leaf.max[0], nullptr) |
               Test<kLeafSize>(leaf.min[0] + kWidth, leaf.max[0] + kWidth, nullptr) << kWidth;
    }

private:
#if defined(__SSE2__)
    __m128 m_min[3], m_max[3];
#else
    Box m_volume;
#endif
};

template <std::size_t Stride>
unsigned BoxTree::VolumeLanes::Test(const float* min, const float* max, unsigned* hold) const {
#if defined(__SSE2__)
    // Written out per axis: the compiler leaves a loop here rolled, with a
    // branch per axis in the hottest lines of a query.
    const __m128 lowX = _mm_load_ps(min), highX = _mm_load_ps(max);
    const __m128 lowY = _mm_load_ps(min + Stride), highY = _mm_load_ps(max + Stride);
    const __m128 lowZ = _mm_load_ps(min + 2 * Stride), highZ = _mm_load_ps(max + 2 * Stride);
    const __m128 meetsX = _mm_and_ps(_mm_cmple_ps(lowX, m_max[0]), _mm_cmple_ps(m_min[0], highX));
    const __m128 meetsY = _mm_and_ps(_mm_cmple_ps(lowY, m_max[1]), _mm_cmple_ps(m_min[1], highY));
    const __m128 meetsZ = _mm_and_ps(_mm_cmple_ps(lowZ, m_max[2]), _mm_cmple_ps(m_min[2], highZ));
    if (hold != nullptr) {
        const __m128 holdsX = _mm_and_ps(_mm_cmple_ps(m_min[0], lowX), _mm_cmple_ps(highX, m_max[0]));
        const __m128 holdsY = _mm_and_ps(_mm_cmple_ps(m_min[1], lowY), _mm_cmple_ps(highY, m_max[1]));
        const __m128 holdsZ = _mm_and_ps(_mm_cmple_ps(m_min[2], lowZ), _mm_cmple_ps(highZ, m_max[2]));
        *hold = static_cast<unsigned>(_mm_movemask_ps(_mm_and_ps(_mm_and_ps(holdsX, holdsY), holdsZ)));
    }
    return static_cast<unsigned>(_mm_movemask_ps(_mm_and_ps(_mm_and_ps(meetsX, meetsY), meetsZ)));
#else
    unsigned meets = 0, holds = 0;
    for (std::size_t i = 0; i < kWidth; ++i) {
        Box box;
        for (std::size_t a = 0; a < 3; ++a) box.min[a] = min[a * Stride + i], box.max[a] = max[a * Stride + i];
        meets |= unsigned(box.Meets(m_volume)) << i;
        holds |= unsigned(m_volume.Holds(box)) << i;
    }
    if (hold != nullptr) *hold = holds;
    return meets;
#endif
}

template <class Leaf, class Range>
void BoxTree::VisitLeaves(const Box& volume, Leaf&& leaf, Range&& range) const {
    if (m_nodes.empty()) return;
    // A child holds at most half of its node's slots and a leaf's worth, so
    // fewer than 40 levels for any count an int holds; each level leaves at
    // most three siblings on the stack.
    int32_t stack[128];
    int top = 0;
    stack[top++] = 0;
    // Leaves to test are gathered without a branch per child and tested in
    // batches.
    constexpr int kBatch = 64;
    int32_t leafBlock[kBatch], leafBegin[kBatch];
    int leaves = 0;
    const Node* nodes = m_nodes.data();
    const LeafBlock* blocks = m_blocks.data();
    const VolumeLanes lanes(volume);
    while (top > 0) {
        const Node& node = nodes[stack[--top]];
        unsigned holds = 0;
        const unsigned meets = lanes.Test<kWidth>(node.min[0], node.max[0], &holds);
        const unsigned part = meets & ~holds, partLeaves = part & node.leaves, inner = part & ~node.leaves;
        static_assert(kWidth == 4, "four children a node");
#pragma GCC unroll 4
        for (int lane = 0; lane < kWidth; ++lane) {
            stack[top] = node.child[lane];
            top += static_cast<int>((inner >> lane) & 1u);
            leafBlock[leaves] = node.child[lane];
            leafBegin[leaves] = node.begin[lane];
            leaves += static_cast<int>((partLeaves >> lane) & 1u);
        }
        // Few children lie wholly inside: taken at once.
        for (unsigned whole = meets & holds; whole != 0; whole &= whole - 1) {
            const int lane = __builtin_ctz(whole);
            range(node.begin[lane], node.end[lane]);
        }
        if (leaves > kBatch - kWidth || top == 0) {
            for (int i = 0; i < leaves; ++i) {
                if (i + 4 < leaves) __builtin_prefetch(&blocks[leafBlock[i + 4]]);
                leaf(leafBegin[i], lanes.TestLeaf(blocks[leafBlock[i]]));
            }
            leaves = 0;
        }
    }
}

}  // namespace Vexa::Space
