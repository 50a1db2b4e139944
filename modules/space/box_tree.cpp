/*
 * Builds a bounding-volume tree over item boxes. Build orders item indices into slots by recursive
 * median splits (m_order maps slot to item, m_slotOf item to slot) and gives each node up to
 * kWidth lanes. Each lane holds either an inner node or a block of up to kLeafSize boxes stored
 * axis by axis. Lane bounds are computed bottom-up from m_slotBoxes. Move rewrites one item's box
 * and marks its leaf lane. Refit then recomputes the marked lanes upward through m_parents, or
 * rebuilds once more than a quarter of the items have moved.
 */
#include "box_tree.h"

#include <algorithm>
#include <limits>

namespace Vexa::Space {

// Exact comparison: a NaN bound never compares equal, so Refit keeps walking up past it.
bool Box::operator==(const Box& other) const {
    for (int a = 0; a < 3; ++a)
        if (min[a] != other.min[a] || max[a] != other.max[a]) return false;
    return true;
}

void Box::Merge(const Box& other) {
    for (int a = 0; a < 3; ++a) {
        min[a] = std::min(min[a], other.min[a]);
        max[a] = std::max(max[a], other.max[a]);
    }
}

// Unused children and places of leaves get NaN bounds, which meet and
// hold nothing, not even a volume reaching to infinity.
BoxTree::Node BoxTree::EmptyNode() {
    Node node;
    const float none = std::numeric_limits<float>::quiet_NaN();
    for (int a = 0; a < 3; ++a)
        for (int i = 0; i < kWidth; ++i) node.min[a][i] = node.max[a][i] = none;
    // A lane whose begin equals its end is unused; Build and ComputeLane skip such lanes.
    for (int i = 0; i < kWidth; ++i) node.child[i] = node.begin[i] = node.end[i] = 0;
    node.leaves = 0;
    return node;
}

BoxTree::LeafBlock BoxTree::EmptyBlock() {
    LeafBlock block;
    const float none = std::numeric_limits<float>::quiet_NaN();
    for (int a = 0; a < 3; ++a)
        for (int i = 0; i < kLeafSize; ++i) block.min[a][i] = block.max[a][i] = none;
    return block;
}

// Rebuilds from scratch; an empty input leaves no nodes and every per-item table empty.
void BoxTree::Build(const std::vector<Box>& boxes) {
    const auto size = static_cast<int32_t>(boxes.size());
    m_nodes.clear();
    m_blocks.clear();
    m_parents.clear();
    m_moved.clear();
    m_movedSinceBuild = 0;
    m_order.resize(boxes.size());
    m_leafOf.assign(boxes.size(), Lane());
    m_centres.resize(boxes.size() * 3);
    for (int32_t i = 0; i < size; ++i) {
        m_order[static_cast<std::size_t>(i)] = i;
        for (int a = 0; a < 3; ++a)
            m_centres[static_cast<std::size_t>(i) * 3 + a] = 0.5f * (boxes[i].min[a] + boxes[i].max[a]);
    }
    // The copy only gives m_slotBoxes its size: SetSlotBox below rewrites it in slot order.
    m_slotBoxes = boxes;
    if (size > 0) {
        // Leaves hold at least a quarter of the leaf size on average and a
        // node at least two children: fewer than n / 2 nodes.
        m_nodes.reserve(boxes.size() / 2 + 1);
        m_blocks.reserve(boxes.size() / 2 + 1);
        m_nodes.push_back(EmptyNode());
        // Lane() as the root's parent is where the upward walks in Refit and Depth stop.
        m_parents.push_back(Lane());
        Fill(0, 0, size);
    }
    // The leaves read the boxes by slot: the boxes go into slot order.
    m_slotOf.assign(boxes.size(), 0);
    for (int32_t slot = 0; slot < size; ++slot) {
        m_slotOf[m_order[slot]] = slot;
        SetSlotBox(slot, boxes[m_order[slot]]);
    }
    // Children come after their parents: bounds from the last node back.
    for (auto node = static_cast<int32_t>(m_nodes.size()); node-- > 0;)
        for (int32_t lane = 0; lane < kWidth; ++lane)
            if (m_nodes[node].end[lane] > m_nodes[node].begin[lane]) ComputeLane({node, lane});
    m_leafMarked.assign(m_nodes.size() * kWidth, 0);
}

int32_t BoxTree::Split(int32_t begin, int32_t end) {
    // The median centre along the axis where the centres spread most.
    const float* first = &m_centres[static_cast<std::size_t>(m_order[begin]) * 3];
    float low[3] = {first[0], first[1], first[2]};
    float high[3] = {low[0], low[1], low[2]};
    for (int32_t i = begin + 1; i < end; ++i)
        for (int a = 0; a < 3; ++a) {
            const float c = m_centres[static_cast<std::size_t>(m_order[i]) * 3 + a];
            low[a] = std::min(low[a], c);
            high[a] = std::max(high[a], c);
        }
    // Ties keep the lower axis; when all centres are equal, x is used.
    int axis = 0;
    for (int a = 1; a < 3; ++a)
        if (high[a] - low[a] > high[axis] - low[axis]) axis = a;
    // The middle rounded to whole leaves: leaves come out full, and fewer.
    const int32_t half = (end - begin + kLeafSize) / (2 * kLeafSize) * kLeafSize;
    // Half the range rounded to whole leaves, clamped so both sides keep an item: with a leaf size
    // of 8, 40 items give (40 + 8) / 16 * 8 = 24, and 10 items give 8, leaving 2. nth_element only
    // partitions, so no slot before middle has a larger centre along the axis than one after it.
    const int32_t middle = begin + std::clamp(half, int32_t{1}, end - begin - 1);
    std::nth_element(m_order.begin() + begin, m_order.begin() + middle, m_order.begin() + end,
                     [this, axis](int32_t a, int32_t b) { return m_centres[a * 3 + axis] < m_centres[b * 3 + axis]; });
    return middle;
}

// Called only on non-empty ranges, and for non-root nodes only on ranges larger than a leaf, so
// every node has a used first lane and every inner node has at least two.
void BoxTree::Fill(int32_t node, int32_t begin, int32_t end) {
    // Two levels of halving give up to four parts; a half small enough to
    // be a leaf stays whole.
    int32_t bounds[kWidth + 1] = {begin};
    int parts = 0;
    if (end - begin <= kLeafSize) {
        bounds[++parts] = end;
    } else {
        const int32_t middle = Split(begin, end);
        for (const auto& [from, to] : {std::pair{begin, middle}, std::pair{middle, end}}) {
            if (to - from > kLeafSize) bounds[++parts] = Split(from, to);
            bounds[++parts] = to;
        }
    }
    for (int32_t lane = 0; lane < parts; ++lane) {
        const int32_t from = bounds[lane], to = bounds[lane + 1];
        m_nodes[node].begin[lane] = from;
        m_nodes[node].end[lane] = to;
        if (to - from <= kLeafSize) {
            // For a leaf lane, child indexes m_blocks, and the lane's bit in leaves marks it as a
            // leaf.
            m_nodes[node].child[lane] = static_cast<int32_t>(m_blocks.size());
            m_nodes[node].leaves |= 1u << lane;
            m_blocks.push_back(EmptyBlock());
            for (int32_t i = from; i < to; ++i) m_leafOf[m_order[i]] = {node, lane};
            continue;
        }
        const auto child = static_cast<int32_t>(m_nodes.size());
        // push_back may reallocate m_nodes, so the node is reached again by index instead of
        // through a held reference.
        m_nodes.push_back(EmptyNode());
        m_parents.push_back({node, lane});
        m_nodes[node].child[lane] = child;
        Fill(child, from, to);
    }
}

// Finds the block through the item's leaf lane. The place in the block is the slot's offset within
// the lane, so a lane covering slots 16 to 23 stores slot 19 at place 3. m_leafOf must already be
// filled by Fill.
void BoxTree::SetSlotBox(int32_t slot, const Box& box) {
    m_slotBoxes[static_cast<std::size_t>(slot)] = box;
    const Lane leaf = m_leafOf[static_cast<std::size_t>(m_order[static_cast<std::size_t>(slot)])];
    const Node& node = m_nodes[leaf.node];
    LeafBlock& block = m_blocks[node.child[leaf.lane]];
    const int32_t at = slot - node.begin[leaf.lane];
    for (int a = 0; a < 3; ++a) block.min[a][at] = box.min[a], block.max[a][at] = box.max[a];
}

Box BoxTree::LaneBox(Lane at) const {
    const Node& node = m_nodes[at.node];
    Box box;
    for (int a = 0; a < 3; ++a) box.min[a] = node.min[a][at.lane], box.max[a] = node.max[a][at.lane];
    return box;
}

// Inner lanes merge the used lanes of their child node and leaf lanes merge the boxes of their
// slots, so child lanes must be computed first.
void BoxTree::ComputeLane(Lane at) {
    Node& node = m_nodes[at.node];
    Box box;
    if (((node.leaves >> at.lane) & 1u) == 0) {
        const Node& inner = m_nodes[node.child[at.lane]];
        box = LaneBox({node.child[at.lane], 0});  // every node has a first child
        for (int32_t lane = 1; lane < kWidth; ++lane)
            if (inner.end[lane] > inner.begin[lane]) box.Merge(LaneBox({node.child[at.lane], lane}));
    } else {
        box = m_slotBoxes[node.begin[at.lane]];
        for (int32_t slot = node.begin[at.lane] + 1; slot < node.end[at.lane]; ++slot) box.Merge(m_slotBoxes[slot]);
    }
    for (int a = 0; a < 3; ++a) node.min[a][at.lane] = box.min[a], node.max[a][at.lane] = box.max[a];
}

// Out-of-range items are ignored. Lane bounds stay stale until Refit. m_leafMarked keeps each leaf
// lane in m_moved once, while every call counts toward the rebuild threshold, even for the same
// item.
void BoxTree::Move(int item, const Box& box) {
    if (item < 0 || item >= Size()) return;
    SetSlotBox(m_slotOf[item], box);
    ++m_movedSinceBuild;
    const Lane leaf = m_leafOf[item];
    uint8_t& marked = m_leafMarked[static_cast<std::size_t>(leaf.node) * kWidth + leaf.lane];
    if (marked == 0) {
        marked = 1;
        m_moved.push_back(leaf);
    }
}

// Returns the number of lane bounds recomputed, or for a rebuild the node count times kWidth. With
// 100 items, the 26th move since Build gives 104 > 100 and a rebuild.
int BoxTree::Refit() {
    if (m_moved.empty()) return 0;
    if (m_movedSinceBuild * 4 > Size()) {
        // Refitted bounds only grow looser as boxes wander: start afresh.
        std::vector<Box> boxes(m_slotBoxes.size());
        // Back from slot order to item order, so Build sees the items under their own indices.
        for (std::size_t slot = 0; slot < boxes.size(); ++slot) boxes[m_order[slot]] = m_slotBoxes[slot];
        Build(boxes);
        return static_cast<int>(m_nodes.size()) * kWidth;
    }
    int recomputed = 0;
    // Each marked lane is walked up on its own; a later walk through a shared ancestor stops only
    // where that ancestor no longer changes.
    for (const Lane leaf : m_moved) {
        m_leafMarked[static_cast<std::size_t>(leaf.node) * kWidth + leaf.lane] = 0;
        // Ancestors of an unchanged child are unchanged by it.
        for (Lane at = leaf; at.node >= 0; at = m_parents[at.node]) {
            const Box before = LaneBox(at);
            ComputeLane(at);
            ++recomputed;
            if (LaneBox(at) == before) break;
        }
    }
    m_moved.clear();
    return recomputed;
}

// Appends: entries already in out stay as they are, and only the new ones are mapped from slot to
// item.
void BoxTree::Query(const Box& volume, std::vector<int32_t>* out) const {
    if (out == nullptr) return;
    const std::size_t first = out->size();
    QuerySlots(volume, out);
    for (std::size_t i = first; i < out->size(); ++i) (*out)[i] = m_order[static_cast<std::size_t>((*out)[i])];
}

// Counts the parent steps from each node to the root, so a lone root gives 0 and its children give
// 1; an empty tree gives 0.
int BoxTree::Depth() const {
    int deepest = 0;
    for (const Lane& parent : m_parents) {
        int depth = 0;
        for (Lane at = parent; at.node >= 0; at = m_parents[at.node]) ++depth;
        deepest = std::max(deepest, depth);
    }
    return deepest;
}

}  // namespace Vexa::Space
