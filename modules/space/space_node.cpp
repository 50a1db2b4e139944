#include "space_node.h"

#include "scene/bounds/aabb.h"
#include "scene/node_base_impl.h"

namespace Vexa::Space {

namespace {

Box WorldBounds(IAABB* box) {
    const Vector3 min = box->GetMinAfterTM(), max = box->GetMaxAfterTM();
    Box out;
    out.min[0] = min.x, out.min[1] = min.y, out.min[2] = min.z;
    out.max[0] = max.x, out.max[1] = max.y, out.max[2] = max.z;
    return out;
}

}  // namespace

CSpaceNode::CSpaceNode(ICore* core) : CNodeBase<ISpaceNode>(core) {}

CSpaceNode::~CSpaceNode() { DropIndex(); }

int CSpaceNode::ClassID() { return ClassId::SpaceNode; }

INode3D* CSpaceNode::NewNode() { return new CSpaceNode(m_core); }

void CSpaceNode::DropIndex() {
    for (INode3D* node : m_indexed) node->Release();
    m_indexed.clear();
    m_seen.clear();
    m_built = false;
}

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
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it) stack.push_back({*it, true});
    CAABB box;
    while (!stack.empty()) {
        const Step step = stack.back();
        stack.pop_back();
        const bool visible = step.seen && step.node->IsVisible();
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
    if (m_built && m_walk == m_indexed) {
        for (std::size_t i = 0; i < m_boxes.size(); ++i)
            if (m_boxes[i] != m_tree.ItemBox(static_cast<int>(i))) m_tree.Move(static_cast<int>(i), m_boxes[i]);
        m_lastRefit = m_tree.Refit();
        m_seen.swap(m_walkSeen);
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
    return m_tree.Size();
}

bool CSpaceNode::IsBelow(INode3D* node) {
    for (INode3D* at = node->GetParent(); at != nullptr; at = at->GetParent())
        if (at == this) return true;
    return false;
}

int CSpaceNode::Query(NodeList* out, IAABB* volume, int mode) {
    if (out == nullptr || volume == nullptr) return 0;
    if (!m_built) Refresh();
    m_hits.clear();
    m_tree.Query(WorldBounds(volume), &m_hits);
    int added = 0;
    for (int32_t item : m_hits) {
        if (mode != Mode::All && m_seen[static_cast<std::size_t>(item)] == 0) continue;
        INode3D* node = m_indexed[static_cast<std::size_t>(item)];
        if (!IsBelow(node)) continue;
        out->push_back(node);
        ++added;
    }
    return added;
}

}  // namespace Vexa::Space
