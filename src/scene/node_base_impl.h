#pragma once
// Definitions of CNodeBase. Included by the source file of every node class
// (after node_base.h), which instantiates the base for its interface.

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <typeinfo>

#include "io/null_file.h"
#include "io/xml_helper.h"
#include "scene/bounds/aabb.h"
#include "scene/bounds/volume_screen.h"
#include "scene/node_base.h"
#include "scene/node_support.h"
#include "vexa/class_ids.h"
#include "vexa/factory_manager.h"
#include "vexa/file.h"
#include "vexa/xml.h"

namespace Vexa {

namespace NodeDetail {

// The inverse, or the identity when m is singular.
inline MatriX4 InverseOrIdentity(const MatriX4& m) {
    MatriX4 inverse;
    Inverse(&inverse, m);
    return inverse;
}

inline void WriteMatrix(IFile* file, const MatriX4& m) { file->Write(&m, sizeof m); }
inline bool ReadMatrix(IFile* file, MatriX4* m) { return file->Read(m, sizeof *m) == static_cast<int>(sizeof *m); }
inline void WriteVector(IFile* file, const Vector3& v) { file->Write(&v, sizeof v); }
inline bool ReadVector(IFile* file, Vector3* v) { return file->Read(v, sizeof *v) == static_cast<int>(sizeof *v); }

// A file that only counts what is written to it: the measuring pass of Save.
inline bool IsMeasuring(IFile* file) { return file->ClassID() == ClassId::NullFile; }

// Asks for the slot lines a walk uses ahead of their turn: the first line
// always, the object matrix for a box test, all of it when the matrices are
// computed.
inline void PrefetchSlot(const NodeSlot* slot, NodeLines lines) {
    const char* p = reinterpret_cast<const char*>(slot);
    __builtin_prefetch(p);
    if (lines == NodeLines::kObject) {
        __builtin_prefetch(p + offsetof(NodeSlot, object));
    } else if (lines == NodeLines::kAll) {
        __builtin_prefetch(p + offsetof(NodeSlot, local));
        __builtin_prefetch(p + offsetof(NodeSlot, node), 1);
        __builtin_prefetch(p + offsetof(NodeSlot, object), 1);
    }
}

}  // namespace NodeDetail

// Whether node's class runs Base for the operation Op (a member of INode3D):
// GCC turns a member pointer bound to an object into the function a call
// through the object's table reaches. Elsewhere the answer is always no, and
// the walks make every call through the table. Every use stays inside the
// region below, where the conversion is allowed.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpmf-conversions"
#define VEXA_NODE_RUNS_BASE 1
#endif

namespace NodeDetail {

template <auto Op, auto Base>
inline bool Runs(INode3D* node) {
#ifdef VEXA_NODE_RUNS_BASE
    return (void*)(node->*Op) == (void*)(Base);
#else
    return false;
#endif
}

}  // namespace NodeDetail

inline uint8_t NodeWalkClasses::Read(INode3D* node) {
    using B = CNodeBase<INode3D>;
    using NodeDetail::Runs;
    uint8_t bits = 0;
    if (Runs<&INode3D::Update, &B::Update>(node) && Runs<&INode3D::UpdateTM, &B::UpdateTM>(node) &&
        Runs<&INode3D::CalcNodeTM, &B::CalcNodeTM>(node) && Runs<&INode3D::CalcObjectTM, &B::CalcObjectTM>(node) &&
        Runs<&INode3D::GetParentNodeTM, &B::GetParentNodeTM>(node) &&
        Runs<&INode3D::GetLocalTM, &B::GetLocalTM>(node) && Runs<&INode3D::GetNodeTM, &B::GetNodeTM>(node))
        bits |= kUpdate;
    if (Runs<&INode3D::Cull, &B::Cull>(node)) bits |= kCull;
    if (Runs<&INode3D::CollectVisible, &B::CollectVisible>(node) && Runs<&INode3D::GetAABB, &B::GetAABB>(node))
        bits |= kCollect;
    return bits;
}

template <class I>
bool CNodeBase<I>::RunsBaseNodeTM() {
    return NodeDetail::Runs<&INode3D::GetNodeTM, &CNodeBase::GetNodeTM>(Self());
}

template <class I>
bool CNodeBase<I>::RunsBaseBox() {
    return NodeDetail::Runs<&INode3D::GetAABB, &CNodeBase::GetAABB>(Self());
}

#ifdef VEXA_NODE_RUNS_BASE
#pragma GCC diagnostic pop
#undef VEXA_NODE_RUNS_BASE
#endif

inline uint8_t NodeWalkClasses::Of(INode3D* node) {
    const void* type = &typeid(*node);
    for (int i = 0; i < kSize; ++i)
        if (m_types[i] == type) return m_bits[i];
    const uint8_t bits = Read(node);
    m_types[m_next] = type;
    m_bits[m_next] = bits;
    m_next = (m_next + 1) % kSize;
    return bits;
}

namespace NodeDetail {

// The box query's test of the unit box under tm (what the base's GetAABB
// gives a node that is no root), asking the screen first.
inline bool UnitBoxMeets(const MatriX4& tm, IAABB* volume, const CVolumeScreen& screen) {
    const CVolumeScreen::Answer answer = screen.UnitBox(tm);
    if (answer != CVolumeScreen::kAsk) return answer == CVolumeScreen::kMeets;
    const Vector3 min(-0.5f, -0.5f, -0.5f), max(0.5f, 0.5f, 0.5f);
    CAABB box(&min, &max, &tm);
    return volume->IntersectAABB(&box) || box.IntersectAABB(volume);
}

// A child whose class has any walk bit derives from the plain base.
inline CNodeBase<INode3D>* AsBase(INode3D* node) { return static_cast<CNodeBase<INode3D>*>(node); }

}  // namespace NodeDetail

template <class I>
CNodeBase<I>::CNodeBase(ICore* core) : m_core(core), m_ghost(this), m_id(NewNodeId()) {
    // Released by the destructor (NodeRuns::ReleaseSlot).
    m_slot = new NodeSlot;
}

template <class I>
CNodeBase<I>::~CNodeBase() {
    if (m_ghost != nullptr && m_ghost != Self()) m_ghost->Release();
    m_ghost = nullptr;
    SetParent(nullptr);
    NodeList children;
    children.swap(m_children);
    for (INode3D* child : children) {
        // The child's SetParent(null) looks for itself in a list that is
        // already empty; it only forgets its parent.
        child->SetParent(nullptr);
        child->Release();
    }
    NodeRuns::ReleaseSlot(m_slot, m_run);
    m_slot = nullptr;
    m_run = nullptr;
}

// Tree ----------------------------------------------------------------------

template <class I>
INode3D* CNodeBase<I>::GetRoot() {
    INode3D* node = Self();
    while (INode3D* parent = node->GetParent()) node = parent;
    return node;
}

template <class I>
INode3D* CNodeBase<I>::GetChild(const char* path) {
    if (path == nullptr) return nullptr;
    const NodePathStep step = ParseNodePath(path);
    INode3D* match = nullptr;
    if (step.indexOnly) {
        if (step.index >= 0 && step.index < static_cast<int>(m_children.size())) match = m_children[step.index];
    } else {
        int seen = 0;
        for (INode3D* child : m_children) {
            if (step.name == child->Name() && seen++ == step.index) {
                match = child;
                break;
            }
        }
    }
    if (match != nullptr) return step.rest.empty() ? match : match->GetChild(step.rest.c_str());
    if (!step.rest.empty() || step.indexOnly) return nullptr;
    // Depth-first search by the plain name, the index dropped.
    for (INode3D* child : m_children)
        if (INode3D* found = child->GetChild(step.name.c_str())) return found;
    return nullptr;
}

template <class I>
int CNodeBase<I>::GetDescendants(NodeQueue* out, int mode) {
    if (out == nullptr) return 0;
    for (INode3D* child : m_children) {
        if (mode == 1 && !child->IsVisible()) continue;
        out->push_back(child);
        child->GetDescendants(out, mode);
    }
    return static_cast<int>(out->size());
}

template <class I>
bool CNodeBase<I>::IsAncestorOrSelf(INode3D* node) {
    for (INode3D* n = node; n != nullptr; n = n->GetParent())
        if (n == Self()) return true;
    return false;
}

template <class I>
void CNodeBase<I>::SetParent(INode3D* parent) {
    // The tree stays a tree: a node cannot hang below itself.
    if (parent != nullptr && IsAncestorOrSelf(parent)) return;
    m_slot->dirtyMask = 255;
    // The runs holding this node and its new parent lose their shape (a
    // valid run holding the old parent holds this node too).
    ShapeChanged();
    if (auto* owner = dynamic_cast<NodeSlotOwner*>(parent)) NodeRuns::ShapeChanged(owner->m_run);
    if (m_parent != nullptr) {
        NodeList* siblings = m_parent->GetChildren();
        siblings->erase(std::remove(siblings->begin(), siblings->end(), Self()), siblings->end());
    }
    m_parent = parent;
    if (parent != nullptr) {
        SetGroup(parent->GetGroup());
        parent->GetChildren()->push_back(Self());
    }
    IMyXMLNode* element = GetXML();
    if (element != nullptr && parent != nullptr && parent->ClassID() != ClassId::ReferenceNode) {
        if (IMyXMLNode* parentElement = parent->GetXML()) element->SetParent(parentElement);
    }
    m_slot->node = CalcNodeTM();
    m_slot->object = CalcObjectTM();
}

// Matrices --------------------------------------------------------------------

template <class I>
MatriX4 CNodeBase<I>::GetParentNodeTM() {
    return m_parent != nullptr ? m_parent->GetNodeTM() : MatriX4();
}

template <class I>
MatriX4 CNodeBase<I>::GetParentObjectTM() {
    return m_parent != nullptr ? m_parent->GetObjectTM() : MatriX4();
}

// "a followed by b" applies a first: the product b * a.
template <class I>
MatriX4 CNodeBase<I>::CalcNodeTM() {
    return GetParentNodeTM() * GetLocalTM();
}

template <class I>
MatriX4 CNodeBase<I>::CalcObjectTM() {
    return m_slot->offsetIsIdentity ? GetNodeTM() : GetNodeTM() * m_offsetTM;
}

template <class I>
void CNodeBase<I>::OffsetChanged() {
    static const MatriX4 identity;
    m_slot->offsetIsIdentity = std::memcmp(&m_offsetTM, &identity, sizeof identity) == 0;
}

template <class I>
void CNodeBase<I>::DeriveObjectTM() {
    m_slot->object = m_slot->offsetIsIdentity ? m_slot->node : m_slot->node * m_offsetTM;
}

template <class I>
void CNodeBase<I>::SetLocalTM(const MatriX4* m) {
    if (m == nullptr) return;
    m_slot->local = *m;
    m_slot->node = GetParentNodeTM() * m_slot->local;
    DeriveObjectTM();
    m_slot->dirtyMask = 255;
}

template <class I>
void CNodeBase<I>::SetOffsetTM(const MatriX4* m) {
    if (m == nullptr) return;
    m_offsetTM = *m;
    OffsetChanged();
    DeriveObjectTM();
    m_slot->dirtyMask = 255;
}

template <class I>
void CNodeBase<I>::SetNodeTM(const MatriX4* m) {
    if (m == nullptr) return;
    const MatriX4 local = NodeDetail::InverseOrIdentity(GetParentNodeTM()) * *m;
    SetLocalTM(&local);
}

template <class I>
void CNodeBase<I>::SetObjectTM(const MatriX4* m, bool moveNode) {
    if (m == nullptr) return;
    if (moveNode) {
        const MatriX4 node = *m * NodeDetail::InverseOrIdentity(m_offsetTM);
        SetNodeTM(&node);
    } else {
        const MatriX4 offset = NodeDetail::InverseOrIdentity(GetNodeTM()) * *m;
        SetOffsetTM(&offset);
    }
}

template <class I>
bool CNodeBase<I>::UpdateTM(DC_CONTEXT*) {
    m_slot->node = CalcNodeTM();
    m_slot->object = CalcObjectTM();
    return true;
}

// Per-frame passes ----------------------------------------------------------------

template <class I>
NodeRun* CNodeBase<I>::FlatRun(uint8_t walk, NodeWalkClasses* classes) {
    if (m_run == nullptr || !m_run->valid) {
        // Lay out only a subtree that kept its shape since the last walk
        // from here, and not again one a layout found it cannot move.
        const uint64_t epoch = NodeRuns::Epoch();
        if (m_walkEpoch != epoch) {
            m_walkEpoch = epoch;
            return nullptr;
        }
        if (m_blockedEpoch == epoch) return nullptr;
        if (!LayOut(classes)) {
            m_blockedEpoch = epoch;
            return nullptr;
        }
    }
    return (m_run->bits & walk) != 0 ? m_run : nullptr;
}

template <class I>
bool CNodeBase<I>::LayOut(NodeWalkClasses* classes) {
    // The subtree in walk order: each node's slot owner and child list.
    struct Entry {
        INode3D* node;
        NodeSlotOwner* owner;
        NodeList* children;
    };
    const uint32_t mark = NodeRuns::NewLayoutMark();
    std::vector<Entry> entries{{Self(), this, &m_children}};
    std::vector<int32_t> parents{-1};
    m_layoutMark = mark;
    uint8_t bits = NodeWalkClasses::kUpdate | NodeWalkClasses::kCull | NodeWalkClasses::kCollect;
    std::vector<std::pair<int32_t, std::size_t>> stack{{0, 0}};
    while (!stack.empty()) {
        const int32_t at = stack.back().first;
        const NodeList* children = entries[at].children;
        if (children == nullptr || stack.back().second == children->size()) {
            stack.pop_back();
            continue;
        }
        INode3D* child = (*children)[stack.back().second++];
        // Only nodes of the engine's node classes can be moved, and only
        // where their parent and their parent's list agree, each met once.
        // Nodes whose class has its own walks move too: the walks along the
        // child lists then find their slots in order.
        auto* owner = dynamic_cast<NodeSlotOwner*>(child);
        if (owner == nullptr || owner->m_slot == nullptr || child->GetParent() != entries[at].node ||
            owner->m_layoutMark == mark)
            return false;
        owner->m_layoutMark = mark;
        bits &= classes->Of(child);
        entries.push_back({child, owner, child->GetChildren()});
        parents.push_back(at);
        stack.emplace_back(static_cast<int32_t>(entries.size() - 1), 0);
    }
    const std::size_t size = entries.size();
    // The run belongs to its slots: the last node to leave it ends it.
    auto* run = new NodeRun(size);
    run->bits = bits;
    run->live = size;
    for (std::size_t i = 0; i < size; ++i) {
        NodeSlotOwner* owner = entries[i].owner;
        new (&run->slots[i]) NodeSlot(*owner->m_slot);
        NodeRuns::ReleaseSlot(owner->m_slot, owner->m_run);
        owner->m_slot = &run->slots[i];
        owner->m_run = run;
        owner->m_runIndex = static_cast<int32_t>(i);
        run->parent[i] = parents[i];
        run->end[i] = static_cast<int32_t>(i + 1);
        run->nodes[i] = entries[i].node;
        run->flags[i] = NodeRun::FlagsOf(run->slots[i]);
    }
    for (std::size_t i = size; i-- > 1;)
        run->end[parents[i]] = std::max(run->end[parents[i]], run->end[i]);
    return true;
}

template <class I>
bool CNodeBase<I>::Update(DC_CONTEXT* dc, unsigned int flags) {
    flags |= static_cast<unsigned int>(m_slot->dirtyMask);
    if ((flags & 0xFFu) != 0) UpdateTM(dc);
    NodeWalkClasses classes;
    const bool ownNodeTM = RunsBaseNodeTM();
    if (NodeRun* run = ownNodeTM ? FlatRun(NodeWalkClasses::kUpdate, &classes) : nullptr)
        UpdateFlat(run, flags);
    else
        UpdateChildren(dc, flags, ownNodeTM, &classes);
    m_slot->dirtyMask = 0;
    return true;
}

template <class I>
void CNodeBase<I>::UpdateFlat(NodeRun* run, unsigned int flags) {
    // What each node's UpdateAsChild does, in walk order: a node is
    // recomputed when its parent was or its own mask asks for it.
    static thread_local std::vector<uint8_t> recomputed;
    const int32_t begin = m_runIndex, end = run->end[begin];
    if (recomputed.size() < static_cast<std::size_t>(end)) recomputed.resize(static_cast<std::size_t>(end));
    recomputed[begin] = (flags & 0xFFu) != 0;
    NodeSlot* slots = run->slots;
    const int32_t* parents = run->parent.data();
    for (int32_t i = begin + 1; i < end; ++i) {
        NodeSlot& slot = slots[i];
        const int32_t parent = parents[i];
        const bool dirty = recomputed[parent] != 0 || (slot.dirtyMask & 0xFF) != 0;
        recomputed[i] = dirty;
        slot.dirtyMask = 0;
        if (!dirty) continue;
        slot.node = slots[parent].node * slot.local;
        if (slot.offsetIsIdentity)
            slot.object = slot.node;
        else
            slot.object = slot.node * NodeDetail::AsBase(run->nodes[i])->m_offsetTM;
    }
}

template <class I>
void CNodeBase<I>::UpdateAsChild(DC_CONTEXT* dc, unsigned int flags, const MatriX4& parentTM,
                                 NodeWalkClasses* classes) {
    flags |= static_cast<unsigned int>(m_slot->dirtyMask);
    // The base's UpdateTM: CalcNodeTM and CalcObjectTM without the copies.
    if ((flags & 0xFFu) != 0) {
        m_slot->node = parentTM * m_slot->local;
        DeriveObjectTM();
    }
    UpdateChildren(dc, flags, true, classes);
    m_slot->dirtyMask = 0;
}

template <class I>
void CNodeBase<I>::UpdateChildren(DC_CONTEXT* dc, unsigned int flags, bool ownNodeTM, NodeWalkClasses* classes) {
    using NodeDetail::AsBase;
    const NodeLines lines = (flags & 0xFFu) != 0 ? NodeLines::kAll : NodeLines::kFirst;
    PrefetchChildren();
    for (std::size_t i = 0; i < m_children.size();) {
        INode3D* child = m_children[i];
        PrefetchAhead(i, classes, lines);
        // A child of the plain classes below this node is updated from this
        // node's matrix: what its GetParentNodeTM would read.
        if (ownNodeTM && (classes->Of(child) & NodeWalkClasses::kUpdate) != 0 && AsBase(child)->m_parent == Self()) {
            AsBase(child)->UpdateAsChild(dc, flags, m_slot->node, classes);
            ++i;
            continue;
        }
        if (child->Update(dc, flags)) {
            ++i;
            continue;
        }
        // A child that ends itself leaves the tree.
        m_children.erase(m_children.begin() + static_cast<std::ptrdiff_t>(i));
        ShapeChanged();
        child->Release();
    }
}

template <class I>
void CNodeBase<I>::PrefetchChildren() {
    for (INode3D* child : m_children) __builtin_prefetch(child);
}

template <class I>
void CNodeBase<I>::PrefetchAhead(std::size_t i, NodeWalkClasses* classes, NodeLines lines) {
    // The child list and slot of the next child, whose first line was asked
    // for with the children: its own children are asked for when its turn
    // starts.
    if (i + 1 < m_children.size() && classes->Of(m_children[i + 1]) != 0) {
        const CNodeBase<INode3D>* next = NodeDetail::AsBase(m_children[i + 1]);
        __builtin_prefetch(next->m_children.data());
        NodeDetail::PrefetchSlot(next->m_slot, lines);
    }
}

template <class I>
bool CNodeBase<I>::Cull(int stamp) {
    m_slot->cullStamp = stamp;
    NodeWalkClasses classes;
    if (NodeRun* run = FlatRun(NodeWalkClasses::kCull, &classes)) {
        NodeSlot* slots = run->slots;
        for (int32_t i = m_runIndex + 1, end = run->end[m_runIndex]; i < end; ++i) slots[i].cullStamp = stamp;
        return true;
    }
    CullChildren(stamp, &classes);
    return true;
}

template <class I>
void CNodeBase<I>::CullChildren(int stamp, NodeWalkClasses* classes) {
    using NodeDetail::AsBase;
    PrefetchChildren();
    for (std::size_t i = 0; i < m_children.size();) {
        INode3D* child = m_children[i];
        PrefetchAhead(i, classes, NodeLines::kFirst);
        if ((classes->Of(child) & NodeWalkClasses::kCull) != 0) {
            AsBase(child)->m_slot->cullStamp = stamp;
            AsBase(child)->CullChildren(stamp, classes);
            ++i;
            continue;
        }
        if (child->Cull(stamp)) {
            ++i;
            continue;
        }
        m_children.erase(m_children.begin() + static_cast<std::ptrdiff_t>(i));
        ShapeChanged();
        child->Release();
    }
}

// Boxes and queries ------------------------------------------------------------------

template <class I>
bool CNodeBase<I>::GetAABB(CAABB* out, int flags) {
    if (out == nullptr) return false;
    if ((flags & 2) == 0) {
        if (m_slot->isRoot) return false;
        const Vector3 min(-0.5f, -0.5f, -0.5f), max(0.5f, 0.5f, 0.5f);
        const MatriX4 tm = BoxTM(flags);
        return out->Set(&min, &max, &tm);
    }
    return UnionBox(out, flags, 0, nullptr);
}

template <class I>
bool CNodeBase<I>::UnionBox(CAABB* out, int flags, int mode, INode3D* first) {
    if (out == nullptr) return false;
    NodeQueue nodes;
    if (first != nullptr) nodes.push_back(first);
    GetDescendants(&nodes, mode);
    Vector3 min(16777215.0f, 16777215.0f, 16777215.0f), max(-16777215.0f, -16777215.0f, -16777215.0f);
    bool any = false;
    CAABB box;
    for (INode3D* node : nodes) {
        // The first node asks its own class's box, not the union again.
        if (!(node == first ? GetOwnBox(&box, flags & 1) : node->GetAABB(&box, flags & 1))) continue;
        any = true;
        const Vector3* corners = box.GetCornerData();
        for (int c = 0; c < 8; ++c) {
            min.x = std::min(min.x, corners[c].x);
            min.y = std::min(min.y, corners[c].y);
            min.z = std::min(min.z, corners[c].z);
            max.x = std::max(max.x, corners[c].x);
            max.y = std::max(max.y, corners[c].y);
            max.z = std::max(max.z, corners[c].z);
        }
    }
    if (!any) return false;
    const MatriX4 tm = (flags & 8) != 0 ? NodeDetail::InverseOrIdentity(m_slot->object) : MatriX4();
    return out->Set(&min, &max, &tm);
}

template <class I>
int CNodeBase<I>::CollectVisible(NodeList* out, IAABB* volume, int flags, INodeFilter* filter) {
    if (out == nullptr) return 0;
    const CVolumeScreen screen(volume);
    NodeWalkClasses classes;
    // A filter may change the tree while it is asked: only the walk along
    // the child lists follows that.
    if (NodeRun* run = filter == nullptr ? FlatRun(NodeWalkClasses::kCollect, &classes) : nullptr)
        CollectFlat(run, out, volume, flags, screen);
    else
        CollectFrom(out, volume, flags, filter, screen, RunsBaseBox(), &classes);
    return static_cast<int>(out->size());
}

template <class I>
void CNodeBase<I>::CollectFlat(NodeRun* run, NodeList* out, IAABB* volume, int flags, const CVolumeScreen& screen) {
    if (!m_slot->visible) return;
    if ((flags & 1) != 0 && volume != nullptr && BoxMeets(volume, screen, RunsBaseBox())) out->push_back(Self());
    // Without a volume nothing below is collected.
    if (volume == nullptr) return;
    const NodeSlot* slots = run->slots;
    const int32_t* ends = run->end.data();
    const uint8_t* flagsOf = run->flags.data();
    for (int32_t i = m_runIndex + 1, end = ends[m_runIndex]; i < end;) {
        // Ask for the object matrix a few nodes ahead.
        __builtin_prefetch(&slots[std::min(i + 16, end - 1)].object);
        // An invisible node hides its subtree.
        if ((flagsOf[i] & NodeRun::kVisible) == 0) {
            i = ends[i];
            continue;
        }
        if ((flagsOf[i] & NodeRun::kRoot) == 0 && NodeDetail::UnitBoxMeets(slots[i].object, volume, screen))
            out->push_back(run->nodes[i]);
        ++i;
    }
}

template <class I>
void CNodeBase<I>::CollectFrom(NodeList* out, IAABB* volume, int flags, INodeFilter* filter,
                               const CVolumeScreen& screen, bool boxIsBase, NodeWalkClasses* classes) {
    if (!m_slot->visible) return;
    if ((flags & 1) != 0 && volume != nullptr && (filter == nullptr || filter->Accept(Self())) &&
        BoxMeets(volume, screen, boxIsBase))
        out->push_back(Self());
    PrefetchChildren();
    for (std::size_t i = 0; i < m_children.size(); ++i) {
        INode3D* child = m_children[i];
        PrefetchAhead(i, classes, NodeLines::kObject);
        if ((classes->Of(child) & NodeWalkClasses::kCollect) != 0) {
            NodeDetail::AsBase(child)->CollectFrom(out, volume, 3, filter, screen, true, classes);
        } else {
            child->CollectVisible(out, volume, 3, filter);
        }
    }
}

template <class I>
bool CNodeBase<I>::BoxMeets(IAABB* volume, const CVolumeScreen& screen, bool boxIsBase) {
    // The base's GetAABB(&box, 0): no box for a root, else the unit box
    // under the object matrix.
    if (boxIsBase) return !m_slot->isRoot && NodeDetail::UnitBoxMeets(m_slot->object, volume, screen);
    CAABB box;
    return GetAABB(&box, 0) && (volume->IntersectAABB(&box) || box.IntersectAABB(volume));
}

template <class I>
INode3D* CNodeBase<I>::Intersect(Vector3* outPos, Vector4* outHit, const Vector3* from, const Vector3* to, int flags,
                                 INodeFilter* filter) {
    if (m_slot->isRoot && outHit != nullptr) outHit->w = FLT_MAX;
    if ((flags & 2) == 0 || outHit == nullptr) return nullptr;
    outHit->w = FLT_MAX;
    return IntersectChildren(outPos, outHit, from, to, filter, nullptr);
}

template <class I>
INode3D* CNodeBase<I>::IntersectChildren(Vector3* outPos, Vector4* outHit, const Vector3* from, const Vector3* to,
                                         INodeFilter* filter, INode3D* best) {
    Vector3 pos;
    Vector4 hit;
    for (INode3D* child : m_children) {
        if (filter != nullptr && !filter->Accept(child)) continue;
        if (!child->IsVisible()) continue;
        hit.w = FLT_MAX;
        INode3D* found = child->Intersect(&pos, &hit, from, to, 3, filter);
        if (found == nullptr || !(hit.w < outHit->w)) continue;
        best = found;
        *outHit = hit;
        if (outPos != nullptr) *outPos = pos;
    }
    return outHit->w == FLT_MAX ? nullptr : best;
}

// Ghost and XML ----------------------------------------------------------------------

template <class I>
void CNodeBase<I>::SetGhost(INode3D* ghost) {
    if (ghost != nullptr && ghost != Self()) ghost->AddRef();
    if (m_ghost != nullptr && m_ghost != Self()) m_ghost->Release();
    m_ghost = ghost;
}

template <class I>
IMyXMLNode* CNodeBase<I>::GetXML() {
    if (m_xml != nullptr || m_parent == nullptr) return m_xml;
    IMyXMLNode* parentElement = m_parent->GetXML();
    if (parentElement == nullptr) return nullptr;
    CXMLHelper helper(parentElement);
    m_xml = helper.FindNodeElement(Self());
    if (m_xml == nullptr) m_xml = helper.GetNodeElement(Self());
    return m_xml;
}

template <class I>
void CNodeBase<I>::SetXML(IMyXMLNode* element) {
    if (element != m_xml && m_xml != nullptr) m_xml->Release();
    m_xml = element;
    if (element == nullptr) return;
    CXMLHelper helper(element);
    for (INode3D* child : m_children) child->SetXML(helper.FindNodeElement(child));
}

// Cloning ---------------------------------------------------------------------------------

template <class I>
bool CNodeBase<I>::Clone(INode3D** out) {
    if (out == nullptr) return true;
    INode3D* copy = NewNode();
    if (copy == nullptr) return false;
    if (auto* base = dynamic_cast<CNodeBase*>(copy)) {
        base->m_id = m_id;
        base->m_tag = m_tag;
    }
    copy->SetVisible(m_slot->visible);
    copy->SetName(Name());
    const MatriX4 local = GetLocalTM(), offset = GetOffsetTM();
    copy->SetLocalTM(&local);
    copy->SetOffsetTM(&offset);
    const NodeList children = m_children;
    for (INode3D* child : children) {
        INode3D* childCopy = nullptr;
        if (child->Clone(&childCopy) && childCopy != nullptr) childCopy->SetParent(copy);
    }
    *out = copy;
    return true;
}

// Binary record ------------------------------------------------------------------------------

template <class I>
bool CNodeBase<I>::Save(IFile* file) {
    if (file == nullptr) return true;
    NodeSaveSession session;
    // A measuring pass over a node measured before: its length is known.
    if (NodeDetail::IsMeasuring(file)) {
        const int32_t known = NodeSaveSession::Known(Self());
        if (known >= 0) {
            file->Write(nullptr, known);
            return true;
        }
    }
    const int start = file->Pos();
    if (!SaveRecord(file)) return false;
    if (!SaveClassData(file)) return false;
    if (NodeDetail::IsMeasuring(file)) NodeSaveSession::Remember(Self(), file->Pos() - start);
    if (m_xml != nullptr && file->ClassID() == ClassId::File) CXMLHelper(m_xml).AddNodeAttributes(Self());
    return true;
}

template <class I>
bool CNodeBase<I>::SaveRecord(IFile* file) {
    file->WriteInt32(static_cast<int32_t>(m_id));
    file->WriteInt32(m_tag);
    file->WriteString(m_name.c_str());
    file->WriteByte(m_slot->visible ? 1 : 0);
    NodeDetail::WriteMatrix(file, m_slot->local);
    NodeDetail::WriteMatrix(file, m_offsetTM);
    NodeDetail::WriteVector(file, m_boxMin);
    NodeDetail::WriteVector(file, m_boxMax);

    int32_t saved = 0;
    for (INode3D* child : m_children)
        if (child->Save(nullptr)) ++saved;
    file->WriteInt32(saved);
    for (INode3D* child : m_children) {
        int32_t length = NodeSaveSession::Known(child);
        if (length < 0) {
            CNullFile measure(file->PathName());
            if (!child->Save(&measure)) continue;
            length = measure.Pos();
            NodeSaveSession::Remember(child, length);
        }
        file->WriteInt32(child->ClassID());
        file->WriteInt32(length);
        child->Save(file);
    }
    return true;
}

template <class I>
bool CNodeBase<I>::Load(IFile* file) {
    if (file == nullptr) return false;
    if ((m_loadFlags & NodeLoad::Record) != 0 && !LoadRecord(file)) return false;
    if ((m_loadFlags & NodeLoad::Children) != 0) {
        if (!LoadChildren(file)) return false;
        if (!LoadClassData(file)) return false;
    }
    m_slot->node = CalcNodeTM();
    m_slot->object = CalcObjectTM();
    return true;
}

template <class I>
bool CNodeBase<I>::LoadRecord(IFile* file) {
    m_id = static_cast<uint32_t>(file->ReadInt32());
    m_tag = file->ReadInt32();
    m_name = file->ReadString();
    CNodeBase::SetVisible(file->ReadByte() != 0);
    MatriX4 local;
    const bool complete = NodeDetail::ReadMatrix(file, &local) && NodeDetail::ReadMatrix(file, &m_offsetTM) &&
                          NodeDetail::ReadVector(file, &m_boxMin) && NodeDetail::ReadVector(file, &m_boxMax);
    OffsetChanged();
    if (!complete) return false;
    SetLocalTM(&local);
    return true;
}

template <class I>
bool CNodeBase<I>::LoadChildren(IFile* file) {
    const int32_t count = file->ReadInt32();
    if (count < 0) return false;
    IFactoryManager* manager = m_core != nullptr ? m_core->GetFactoryManager() : nullptr;
    for (int32_t i = 0; i < count; ++i) {
        // A truncated file ends the list instead of reading zeros for ever:
        // by the bytes read, since a seek clears the end-of-file state.
        if (file->IsEOF()) return false;
        const int64_t header = file->Pos();
        const int32_t classId = file->ReadInt32();
        const int32_t length = file->ReadInt32();
        const int64_t start = file->Pos();
        if (length < 0 || start - header != 8) return false;
        const int64_t end = start + length;
        // A record that runs past the end of the file is cut off.
        if (end > file->Length()) return false;

        IUnknow* made = nullptr;
        IUnknow* noData = nullptr;  // the factory reads a data object pointer
        INode3D* child = nullptr;
        if (manager != nullptr && ClassId::IsNodeClass(classId) && manager->Query(&made, classId, &noData) == 0 &&
            made != nullptr) {
            child = dynamic_cast<INode3D*>(made);
            if (child == nullptr) made->Release();
        }
        if (child == nullptr) {
            // An unknown class (or an id that names no node) is skipped by
            // its length.
            file->Seek(static_cast<int>(end), 0);
            continue;
        }
        child->SetLoadFlags(NodeLoad::Record);
        if (!child->Load(file)) {
            child->Release();
            if (file->Pos() > end) return false;
            file->Seek(static_cast<int>(end), 0);
            continue;
        }
        child->SetParent(Self());
        if (m_xml != nullptr) child->SetXML(CXMLHelper(m_xml).FindNodeElement(child));
        child->SetLoadFlags(NodeLoad::Children);
        const bool loaded = child->Load(file);
        // A child that read past its record took its siblings' bytes (or
        // the rest of the file): the list is corrupt from here on. Going back
        // would read the same bytes again, once more at every level of such
        // nesting.
        if (!loaded || file->Pos() > end) {
            child->SetParent(nullptr);
            child->Release();
            if (file->Pos() > end) return false;
        }
        // Whatever the child left unread, the next record starts where its
        // length says.
        if (file->Pos() != end) file->Seek(static_cast<int>(end), 0);
    }
    return true;
}

}  // namespace Vexa
