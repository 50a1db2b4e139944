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
    m_boxes = boxes;
    const auto size = static_cast<int32_t>(m_boxes.size());
    m_nodes.clear();
    m_moved.clear();
    m_movedSinceBuild = 0;
    m_order.resize(m_boxes.size());
    m_leafOf.assign(m_boxes.size(), 0);
    m_centres.resize(m_boxes.size() * 3);
    for (int32_t i = 0; i < size; ++i) {
        m_order[static_cast<std::size_t>(i)] = i;
        for (int a = 0; a < 3; ++a)
            m_centres[static_cast<std::size_t>(i) * 3 + a] = 0.5f * (m_boxes[i].min[a] + m_boxes[i].max[a]);
    }
    // A median split halves every range: fewer than 2n / (leaf size / 2) nodes.
    m_nodes.reserve(m_boxes.size() / (kLeafSize / 2) + 2);
    m_nodes.emplace_back();
    Fill(0, 0, size);
    m_leafMarked.assign(m_nodes.size(), 0);
}

void BoxTree::Fill(int32_t node, int32_t begin, int32_t end) {
    if (end - begin <= kLeafSize) {
        m_nodes[node].first = begin;
        m_nodes[node].count = end - begin;
        for (int32_t i = begin; i < end; ++i) m_leafOf[m_order[i]] = node;
        ComputeBounds(node);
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
    m_nodes[node].first = left;
    m_nodes[node].count = 0;
    m_nodes[left].parent = node;
    m_nodes[left + 1].parent = node;
    Fill(left, begin, middle);
    Fill(left + 1, middle, end);
    ComputeBounds(node);
}

void BoxTree::ComputeBounds(int32_t index) {
    Node& node = m_nodes[index];
    if (node.count > 0) {
        node.box = m_boxes[m_order[node.first]];
        for (int32_t i = 1; i < node.count; ++i) node.box.Merge(m_boxes[m_order[node.first + i]]);
    } else if (node.first > 0) {
        node.box = m_nodes[node.first].box;
        node.box.Merge(m_nodes[node.first + 1].box);
    } else {
        node.box = Box();  // an empty tree: the root holds nothing
    }
}

void BoxTree::Move(int item, const Box& box) {
    if (item < 0 || item >= Size()) return;
    m_boxes[item] = box;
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
        const std::vector<Box> boxes = m_boxes;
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
            at = m_nodes[at].parent;
        }
    }
    m_moved.clear();
    return recomputed;
}

void BoxTree::Query(const Box& volume, std::vector<int32_t>* out) const {
    if (out == nullptr || m_boxes.empty()) return;
    // Median splits keep the depth below 40 for any count an int holds.
    int32_t stack[64];
    int top = 0;
    stack[top++] = 0;
    const Node* nodes = m_nodes.data();
    while (top > 0) {
        const Node& node = nodes[stack[--top]];
        if (!node.box.Meets(volume)) continue;
        if (node.count > 0) {
            for (int32_t i = node.first; i < node.first + node.count; ++i) {
                const int32_t item = m_order[i];
                if (m_boxes[item].Meets(volume)) out->push_back(item);
            }
        } else {
            stack[top++] = node.first + 1;
            stack[top++] = node.first;
        }
    }
}

int BoxTree::Depth() const {
    int deepest = 0;
    for (std::size_t i = 0; i < m_nodes.size(); ++i) {
        int depth = 0;
        for (int32_t at = m_nodes[i].parent; at >= 0; at = m_nodes[at].parent) ++depth;
        deepest = std::max(deepest, depth);
    }
    return deepest;
}

}  // namespace Vexa::Space
