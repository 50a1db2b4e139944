#pragma once
// CNodeBase: the behaviour every scene node shares, written once. A node
// class derives from CNodeBase<ItsInterface> (ItsInterface derives from
// INode3D) and overrides what its class does differently; the hooks below
// give it its place in cloning and in the binary record.
//
// Ownership: the tree holds exactly one reference of each child, the one
// its creator gave; SetParent moves nodes without touching counts, and a
// node releases its children when it ends. The ghost is held with one
// reference unless it is the node itself. Parent, core and XML element are
// borrowed.

#include <cstddef>
#include <cstdint>
#include <string>

#include "vexa/core.h"
#include "vexa/counted.h"
#include "vexa/node.h"
#include "scene/node_slot.h"

namespace Vexa {

class CVolumeScreen;

// Which lines of a node's slot a walk reads.
enum class NodeLines { kFirst, kObject, kAll };

// What the per-frame walks may do for a node without virtual calls: which
// walks its class runs entirely with the base code of the plain node classes
// (CNodeBase<INode3D>), read from the class's table of operations. A walk
// makes one and hands it down; it remembers the last few classes it met, so
// the tables are read once per class and walk.
class NodeWalkClasses {
public:
    enum : uint8_t {
        kUpdate = 1,   // Update and everything its UpdateTM reaches
        kCull = 2,     // Cull
        kCollect = 4,  // CollectVisible and GetAABB
    };
    uint8_t Of(INode3D* node);

private:
    static uint8_t Read(INode3D* node);

    static constexpr int kSize = 4;
    const void* m_types[kSize] = {};
    uint8_t m_bits[kSize] = {};
    int m_next = 0;
};

template <class Interface>
class CNodeBase : public Counted<Interface>, public NodeSlotOwner {
public:
    explicit CNodeBase(ICore* core);
    ~CNodeBase() override;
    CNodeBase(const CNodeBase&) = delete;
    CNodeBase& operator=(const CNodeBase&) = delete;

    // IDataSL
    IDataSL* Copy() override { return nullptr; }
    const char* Name() override { return m_name.c_str(); }
    void SetLoadFlags(short mask) override { m_loadFlags = mask; }
    bool Save(IFile* file) override;
    bool Load(IFile* file) override;

    // IGhost
    bool IsVisible() override { return m_slot->visible; }
    void SetVisible(bool visible) override {
        m_slot->visible = visible;
        FlagsChanged();
    }
    bool TestVisible(IAABB*) override { return true; }

    // INode3D
    bool Clone(INode3D** out) override;
    unsigned int GetID() override { return m_id; }
    int GetGroup() override { return m_group; }
    void SetGroup(int group) override { m_group = group; }
    ICore* GetCore() override { return m_core; }
    INode3D* GetRoot() override;
    INode3D* GetChild(const char* path) override;
    INode3D* GetParent() override { return m_parent; }
    NodeList* GetChildren() override { return &m_children; }
    int GetDescendants(NodeQueue* out, int mode) override;
    bool GetAABB(CAABB* out, int flags) override;
    MatriX4 GetLocalTM() override { return m_slot->local; }
    MatriX4 GetParentNodeTM() override;
    MatriX4 GetParentObjectTM() override;
    MatriX4 GetObjectTM() override { return m_slot->object; }
    MatriX4 GetNodeTM() override { return m_slot->node; }
    MatriX4 GetOffsetTM() override { return m_offsetTM; }
    MatriX4 CalcObjectTM() override;
    MatriX4 CalcNodeTM() override;
    void SetName(const char* name) override { m_name = name != nullptr ? name : ""; }
    void SetOffsetTM(const MatriX4* m) override;
    void SetLocalTM(const MatriX4* m) override;
    void SetNodeTM(const MatriX4* m) override;
    void SetObjectTM(const MatriX4* m, bool moveNode) override;
    void SetParent(INode3D* parent) override;
    int CollectVisible(NodeList* out, IAABB* volume, int flags, INodeFilter* filter) override;
    INode3D* Intersect(Vector3* outPos, Vector4* outHit, const Vector3* from, const Vector3* to, int flags,
                       INodeFilter* filter) override;
    bool Update(DC_CONTEXT* dc, unsigned int flags) override;
    bool UpdateTM(DC_CONTEXT* dc) override;
    bool Cull(int stamp) override;
    bool Render(int) override { return true; }
    void SetGhost(INode3D* ghost) override;
    INode3D* GetGhost() override { return m_ghost; }
    IMyXMLNode* GetXML() override;
    void SetXML(IMyXMLNode* element) override;
    int GetUserData() override { return m_userData; }
    void SetUserData(int data) override { m_userData = data; }
    void Notify(int, int) override {}

    // The first operation of every node class.
    virtual I3Device* GetDevice() { return m_core != nullptr ? m_core->Get3Device() : nullptr; }

    int CullStamp() const { return m_slot->cullStamp; }
    int DirtyMask() const { return m_slot->dirtyMask; }
    int Tag() const { return m_tag; }
    void SetTag(int tag) { m_tag = tag; }

protected:
    // A new, empty node of the same class for the same core (one reference),
    // or null when the class cannot be cloned.
    virtual INode3D* NewNode() { return nullptr; }
    // The data of the node's class, written after the children and read back
    // in the second load phase, after the children.
    virtual bool SaveClassData(IFile*) { return true; }
    virtual bool LoadClassData(IFile*) { return true; }

    INode3D* Self() { return this; }
    // The matrix a node's own box is placed with in GetAABB: the local
    // matrix with flag 8, none with flag 4, else the object matrix.
    MatriX4 BoxTM(int flags) const {
        return (flags & 8) != 0 ? m_slot->local : (flags & 4) != 0 ? MatriX4() : m_slot->object;
    }
    // The children changed other than through SetParent.
    void ShapeChanged() { NodeRuns::ShapeChanged(m_run); }
    // The slot's visible or root flag changed: so does the run's copy.
    void FlagsChanged() {
        if (m_run != nullptr) m_run->flags[static_cast<std::size_t>(m_runIndex)] = NodeRun::FlagsOf(*m_slot);
    }
    // The nearest hit among the visible children the filter accepts (flags
    // 3), against outHit.w as set by the caller; best is the result when no
    // child is nearer. Null when outHit.w stays the largest float.
    INode3D* IntersectChildren(Vector3* outPos, Vector4* outHit, const Vector3* from, const Vector3* to,
                               INodeFilter* filter, INode3D* best);
    // Scene and environment roots have no box of their own (GetAABB answers
    // only with flag 2) and start every Intersect from the largest distance.
    void MarkAsRoot() {
        m_slot->isRoot = true;
        FlagsChanged();
    }
    // The union, in world space, of the boxes of first (when given) and of
    // the descendants (GetDescendants with mode), each asked with flags & 1
    // and taken with its eight corners; set on out with the inverse object
    // matrix under flag 8, else the identity. False when none gave a box.
    bool UnionBox(CAABB* out, int flags, int mode, INode3D* first);
    // A class's own box without flag 2, for UnionBox to take first.
    virtual bool GetOwnBox(CAABB* out, int flags) { return GetAABB(out, flags & ~2); }
    void SetBox(const Vector3& min, const Vector3& max) {
        m_boxMin = min;
        m_boxMax = max;
    }
    const Vector3& BoxMin() const { return m_boxMin; }
    const Vector3& BoxMax() const { return m_boxMax; }

    // The common node record. What the per-frame walks touch comes first,
    // within the first line: after the table pointer and the count, the
    // slot and its run (NodeSlotOwner; the slot holds the matrices, dirty
    // mask, flags and cull stamp), then the children and the parent.
    NodeList m_children;
    INode3D* m_parent = nullptr;
    int32_t m_reserved = 0;
    ICore* m_core;
    INode3D* m_ghost;
    short m_loadFlags = static_cast<short>(0xFFFF);
    uint32_t m_id;
    int32_t m_tag = 0;
    int32_t m_group = 0;
    std::string m_name;
    MatriX4 m_offsetTM;
    IMyXMLNode* m_xml = nullptr;
    // The layout bookkeeping of walks that start here (NodeRuns::Epoch
    // counts): the count at the last walk without a run, and the count at
    // which a layout found a node it cannot move.
    uint64_t m_walkEpoch = 0;
    uint64_t m_blockedEpoch = 0;
    Vector3 m_boxMin;
    Vector3 m_boxMax;
    int32_t m_userData = 0;

private:
    // The walks run the base's code for a child of another node class
    // directly (see NodeWalkClasses).
    template <class>
    friend class CNodeBase;

    // The base's Update, Cull and CollectVisible below this node, with its
    // own part already done: children whose class runs the base's code for
    // the walk are walked here without virtual calls, the others through
    // their own operation. ownNodeTM: the slot's node matrix is what GetNodeTM answers.
    void UpdateChildren(DC_CONTEXT* dc, unsigned int flags, bool ownNodeTM, NodeWalkClasses* classes);
    // The run for a walk (a NodeWalkClasses bit) from this node when every
    // node below runs the base's code for it, laying the subtree out first
    // when it kept its shape since the last walk from here; null: walk the
    // child lists.
    NodeRun* FlatRun(uint8_t walk, NodeWalkClasses* classes);
    // Moves the slots of the subtree into a new run in walk order; false,
    // moving nothing, when a node below is not one of the engine's node
    // classes (or the child lists disagree with the parents).
    bool LayOut(NodeWalkClasses* classes);
    // The walks below this node as loops over its part of the run.
    void UpdateFlat(NodeRun* run, unsigned int flags);
    void CollectFlat(NodeRun* run, NodeList* out, IAABB* volume, int flags, const CVolumeScreen& screen);
    void CullChildren(int stamp, NodeWalkClasses* classes);
    // boxIsBase: the node's GetAABB is the base's (the screen may answer
    // for its box).
    void CollectFrom(NodeList* out, IAABB* volume, int flags, INodeFilter* filter, const CVolumeScreen& screen,
                     bool boxIsBase, NodeWalkClasses* classes);
    // The base's Update of a child whose class runs the base's code for it,
    // parentTM being what its GetParentNodeTM answers.
    void UpdateAsChild(DC_CONTEXT* dc, unsigned int flags, const MatriX4& parentTM, NodeWalkClasses* classes);
    // Whether the node's class runs the base's GetNodeTM and GetAABB.
    bool RunsBaseNodeTM();
    bool RunsBaseBox();
    bool BoxMeets(IAABB* volume, const CVolumeScreen& screen, bool boxIsBase);
    // Ask for the memory a walk over the children reads before it reads it:
    // every child at the start, and before child i's turn the child list and
    // slot of the next child.
    void PrefetchChildren();
    void PrefetchAhead(std::size_t i, NodeWalkClasses* classes, NodeLines lines);

    bool SaveRecord(IFile* file);
    bool LoadRecord(IFile* file);
    bool LoadChildren(IFile* file);
    bool IsAncestorOrSelf(INode3D* node);
    void OffsetChanged();
    // The object matrix from the node matrix and the offset.
    void DeriveObjectTM();
};

}  // namespace Vexa
