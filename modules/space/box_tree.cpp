#include "box_tree.h"

#include <algorithm>

namespace Vexa::Space {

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

void BoxTree::Build(const std::vector<Box>& boxes) {
    const auto size = static_cast<int32_t>(boxes.size());
    m_nodes.clear();
    m_parents.clear();
    m_moved.clear();
    m_movedSinceBuild = 0;
    m_order.resize(boxes.size());
    m_leafOf.assign(boxes.size(), 0);
    m_centres.resize(boxes.size() * 3);
    for (int32_t i = 0; i < size; ++i) {
        m_order[static_cast<std::size_t>(i)] = i;
        for (int a = 0; a < 3; ++a)
            m_centres[static_cast<std::size_t>(i) * 3 + a] = 0.5f * (boxes[i].min[a] + boxes[i].max[a]);
    }
    // The leaves are filled in slot order and read the boxes by slot: the
    // boxes go into slot order first, as the ranges settle.
    m_slotBoxes = boxes;
    // A median split halves every range: fewer than 2n / (leaf size / 2) nodes.
    m_nodes.reserve(boxes.size() / (kLeafSize / 2) + 2);
    m_nodes.emplace_back();
    m_parents.push_back(-1);
    Fill(0, 0, size);
    m_slotOf.assign(boxes.size(), 0);
    for (int32_t slot = 0; slot < size; ++slot) {
        m_slotOf[m_order[slot]] = slot;
        m_slotBoxes[slot] = boxes[m_order[slot]];
    }
    for (int32_t index = static_cast<int32_t>(m_nodes.size()); index-- > 0;) ComputeBounds(index);
    m_leafMarked.assign(m_nodes.size(), 0);
}

void BoxTree::Fill(int32_t node, int32_t begin, int32_t end) {
    m_nodes[node].begin = begin;
    m_nodes[node].end = end;
    if (end - begin <= kLeafSize) {
        for (int32_t i = begin; i < end; ++i) m_leafOf[m_order[i]] = node;
        return;
    }
    // Split at the median centre along the axis where the centres spread most.
    float low[3] = {m_centres[m_order[begin] * 3], m_centres[m_order[begin] * 3 + 1], m_centres[m_order[begin] * 3 + 2]};
    float high[3] = {low[0], low[1], low[2]};
    for (int32_t i = begin + 1; i < end; ++i)
        for (int a = 0; a < 3; ++a) {
            const float c = m_centres[m_order[i] * 3 + a];
            low[a] = std::min(low[a], c);
            high[a] = std::max(high[a], c);
        }
    int axis = 0;
    for (int a = 1; a < 3; ++a)
        if (high[a] - low[a] > high[axis] - low[axis]) axis = a;
    const int32_t middle = begin + (end - begin) / 2;
    std::nth_element(m_order.begin() + begin, m_order.begin() + middle, m_order.begin() + end,
                     [this, axis](int32_t a, int32_t b) { return m_centres[a * 3 + axis] < m_centres[b * 3 + axis]; });
    const auto left = static_cast<int32_t>(m_nodes.size());
    m_nodes.emplace_back();
    m_nodes.emplace_back();
    m_nodes[node].left = left;
    m_parents.push_back(node);
    m_parents.push_back(node);
    Fill(left, begin, middle);
    Fill(left + 1, middle, end);
}

void BoxTree::ComputeBounds(int32_t index) {
    Node& node = m_nodes[index];
    if (node.left > 0) {
        node.box = m_nodes[node.left].box;
        node.box.Merge(m_nodes[node.left + 1].box);
    } else if (node.end > node.begin) {
        node.box = m_slotBoxes[node.begin];
        for (int32_t slot = node.begin + 1; slot < node.end; ++slot) node.box.Merge(m_slotBoxes[slot]);
    } else {
        node.box = Box();  // an empty tree: the root holds nothing
    }
}

void BoxTree::Move(int item, const Box& box) {
    if (item < 0 || item >= Size()) return;
    m_slotBoxes[m_slotOf[item]] = box;
    ++m_movedSinceBuild;
    const int32_t leaf = m_leafOf[item];
    if (m_leafMarked[leaf] == 0) {
        m_leafMarked[leaf] = 1;
        m_moved.push_back(leaf);
    }
}

int BoxTree::Refit() {
    if (m_moved.empty()) return 0;
    if (m_movedSinceBuild * 4 > Size()) {
        // Refitted bounds only grow looser as boxes wander: start afresh.
        std::vector<Box> boxes(m_slotBoxes.size());
        for (std::size_t slot = 0; slot < boxes.size(); ++slot) boxes[m_order[slot]] = m_slotBoxes[slot];
        Build(boxes);
        return static_cast<int>(m_nodes.size());
    }
    int recomputed = 0;
    for (int32_t leaf : m_moved) {
        m_leafMarked[leaf] = 0;
        int32_t at = leaf;
        while (at >= 0) {
            const Box before = m_nodes[at].box;
            ComputeBounds(at);
            ++recomputed;
            // Ancestors of an unchanged node are unchanged by it.
            if (at != leaf && m_nodes[at].box == before) break;
            at = m_parents[at];
        }
    }
    m_moved.clear();
    return recomputed;
}

void BoxTree::Query(const Box& volume, std::vector<int32_t>* out) const {
    if (out == nullptr) return;
    const std::size_t first = out->size();
    QuerySlots(volume, out);
    for (std::size_t i = first; i < out->size(); ++i) (*out)[i] = m_order[static_cast<std::size_t>((*out)[i])];
}

int BoxTree::Depth() const {
    int deepest = 0;
    for (std::size_t i = 0; i < m_nodes.size(); ++i) {
        int depth = 0;
        for (int32_t at = m_parents[i]; at >= 0; at = m_parents[at]) ++depth;
        deepest = std::max(deepest, depth);
    }
    return deepest;
}

}  // namespace Vexa::Space
