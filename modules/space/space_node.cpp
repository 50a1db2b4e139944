/*
 * Keeps a BoxTree in step with the nodes below a space node and answers box queries from it.
 * Refresh walks the subtree with Collect into scratch arrays. When the same nodes come back in the
 * same order, it moves the changed boxes and refits the tree; otherwise it takes references to the
 * new set, drops the old one and builds afresh. SortBySlot then lays the nodes and their seen
 * flags out in the tree's slot order, which Query reads through VisitLeaves, so it must follow
 * every build or refit.
 */
#include "space_node.h"

#include <algorithm>

#include "scene/bounds/aabb.h"
#include "scene/node_base_impl.h"

namespace Vexa::Space {

namespace {

// Reads the box's bounds after its transform, so the tree holds world-space boxes.
Box WorldBounds(IAABB* box) {
    const Vector3 min = box->GetMinAfterTM(), max = box->GetMaxAfterTM();
    Box out;
    out.min[0] = min.x, out.min[1] = min.y, out.min[2] = min.z;
    out.max[0] = max.x, out.max[1] = max.y, out.max[2] = max.z;
    return out;
}

}  // namespace

CSpaceNode::CSpaceNode(ICore* core) : CNodeBase<ISpaceNode>(core) {}

// Releases the reference held on each indexed node.
CSpaceNode::~CSpaceNode() { DropIndex(); }

int CSpaceNode::ClassID() { return ClassId::SpaceNode; }

INode3D* CSpaceNode::NewNode() { return new CSpaceNode(m_core); }

// Releases the held references and empties every per-item and per-slot array; m_built false makes
// the next Query refresh first.
void CSpaceNode::DropIndex() {
    for (INode3D* node : m_indexed) node->Release();
    m_indexed.clear();
    m_seen.clear();
    m_slotNodes.clear();
    m_slotSeen.clear();
    m_built = false;
}

// Answers true whatever the base update returned.
bool CSpaceNode::Update(DC_CONTEXT* dc, unsigned int flags) {
    CNodeBase<ISpaceNode>::Update(dc, flags);
    Refresh();
    return true;
}

void CSpaceNode::Collect(std::vector<INode3D*>* nodes, std::vector<Box>* boxes, std::vector<uint8_t>* seen) {
    nodes->clear();
    boxes->clear();
    seen->clear();
    struct Step {
        INode3D* node;
        bool seen;
    };
    std::vector<Step> stack;
    // Children are pushed in reverse so they pop in list order, making the walk depth-first with
    // parents before children; direct children start seen.
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it) stack.push_back({*it, true});
    CAABB box;
    while (!stack.empty()) {
        const Step step = stack.back();
        stack.pop_back();
        // A node is seen only when it and every ancestor up to here are visible, and its children
        // inherit that flag.
        const bool visible = step.seen && step.node->IsVisible();
        // A node without a box stays out of the index, but its children are still walked.
        if (step.node->GetAABB(&box, 0)) {
            nodes->push_back(step.node);
            boxes->push_back(WorldBounds(&box));
            seen->push_back(visible ? 1 : 0);
        }
        NodeList* children = step.node->GetChildren();
        if (children == nullptr) continue;
        for (auto it = children->rbegin(); it != children->rend(); ++it) stack.push_back({*it, visible});
    }
}

int CSpaceNode::Refresh() {
    Collect(&m_walk, &m_boxes, &m_walkSeen);
    m_lastRefit = 0;
    // Refitting needs item i to stay the same node, so any change in the list, even of order,
    // rebuilds.
    if (m_built && m_walk == m_indexed) {
        for (std::size_t i = 0; i < m_boxes.size(); ++i)
            if (m_boxes[i] != m_tree.ItemBox(static_cast<int>(i))) m_tree.Move(static_cast<int>(i), m_boxes[i]);
        m_lastRefit = m_tree.Refit();
        // Swapping keeps both buffers allocated for the next frame.
        m_seen.swap(m_walkSeen);
        SortBySlot();
        return m_tree.Size();
    }
    // The set of nodes changed: hold the new ones before letting the old go.
    for (INode3D* node : m_walk) node->AddRef();
    DropIndex();
    m_indexed = m_walk;
    m_seen.swap(m_walkSeen);
    m_tree.Build(m_boxes);
    m_built = true;
    ++m_rebuilds;
    SortBySlot();
    return m_tree.Size();
}

void CSpaceNode::SortBySlot() {
    // Queries read the nodes in the order the tree keeps their boxes; a
    // leaf reads whole groups, past the last slot too.
    const std::size_t size = m_indexed.size();
    // With 10 nodes, 17 places: a leaf whose first slot is 9 reads places 9 to 16, all padding
    // past 9 being null with flag 0.
    m_slotNodes.assign(size + BoxTree::kLeafSize - 1, nullptr);
    m_slotSeen.assign(size + BoxTree::kLeafSize - 1, 0);
    for (std::size_t slot = 0; slot < size; ++slot) {
        const auto item = static_cast<std::size_t>(m_tree.ItemOfSlot(static_cast<int>(slot)));
        m_slotNodes[slot] = m_indexed[item];
        m_slotSeen[slot] = m_seen[item];
    }
}

// Returns how many nodes were appended; what out held before is kept.
int CSpaceNode::Query(NodeList* out, IAABB* volume, int mode) {
    if (out == nullptr || volume == nullptr) return 0;
    if (!m_built) Refresh();
    const std::size_t before = out->size();
    // The answer is written past the end of out, grown ahead of need and
    // cut back at the end: one test of room per leaf or subtree.
    std::size_t count = before;
    const auto room = [out, &count](std::size_t more) {
        // Grows at least by doubling, with 64 spare: from an empty out, a first leaf makes 72
        // places.
        if (out->size() < count + more) out->resize(std::max(out->size() * 2, count + more + 64));
        return out->data();
    };
    INode3D* const* nodes = m_slotNodes.data();
    const uint8_t* seen = m_slotSeen.data();
    // Unless mode is All, only seen nodes are answered.
    const unsigned all = mode == Mode::All ? 1u : 0u;
    m_tree.VisitLeaves(
        WorldBounds(volume),
        [&](int32_t begin, unsigned mask) {
            if (all == 0)
                for (int32_t i = 0; i < BoxTree::kLeafSize; ++i) mask &= ~(unsigned(seen[begin + i] == 0) << i);
            INode3D** to = room(BoxTree::kLeafSize);
#pragma GCC unroll 8
            for (int32_t i = 0; i < BoxTree::kLeafSize; ++i) {
                // Every place is written but count moves only on set bits: mask 0b101 keeps slots
                // begin and begin + 2, the other writes being overwritten or cut.
                to[count] = nodes[begin + i];
                count += (mask >> i) & 1u;
            }
        },
        [&](int32_t begin, int32_t end) {
            INode3D** to = room(static_cast<std::size_t>(end - begin));
            if (all != 0) {
                // With All, a whole subtree is copied without looking at flags.
                std::copy(nodes + begin, nodes + end, to + count);
                count += static_cast<std::size_t>(end - begin);
                return;
            }
            for (int32_t slot = begin; slot < end; ++slot) {
                to[count] = nodes[slot];
                // Seen flags are 0 or 1, so adding one keeps or skips the node without a branch.
                count += seen[slot];
            }
        });
    // Cuts off the room written past the answer.
    out->resize(count);
    return static_cast<int>(count - before);
}

}  // namespace Vexa::Space
