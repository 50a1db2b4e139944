#pragma once
// Where a node keeps what the per-frame walks read and write: its matrices,
// dirty mask, cull stamp and flags live in a slot outside the node object.
// A new node has a slot of its own. A walk over a tree that has kept its
// shape since the last walk moves the slots of the whole subtree into one
// run, in the order of the walk, so that later walks stream through memory
// instead of chasing nodes that lie wherever they were allocated; a run whose
// nodes all run the base code of a walk is walked as a flat loop.
//
// A run stays valid while the subtree keeps its shape: any change of
// parents or child lists (NodeRuns::ShapeChanged) ends its validity, the
// slots stay where they are until the next layout moves them, and the run is
// freed when its last slot has moved out or its node has ended.

#include <cstdint>
#include <vector>

#include "vexa/math/matrix4.h"

namespace Vexa {

class INode3D;

struct alignas(64) NodeSlot {
    // First line: what every walk reads.
    int32_t dirtyMask = 255;
    int32_t cullStamp = 0;
    bool visible = true;
    // Most nodes have no offset: their object matrix is their node matrix,
    // without a second product per update.
    bool offsetIsIdentity = true;
    bool isRoot = false;
    // Then the local, node and object matrices, one line each.
    alignas(64) MatriX4 local;
    MatriX4 node;
    MatriX4 object;
};

struct NodeRun {
    // The slots are left unbuilt: the layout builds each as a copy of the
    // slot it moves (slots are plain data, nothing to destroy).
    explicit NodeRun(std::size_t size);
    ~NodeRun();
    NodeRun(const NodeRun&) = delete;
    NodeRun& operator=(const NodeRun&) = delete;

    // Bits of flags.
    enum : uint8_t { kVisible = 1, kRoot = 2 };
    static uint8_t FlagsOf(const NodeSlot& slot) {
        return static_cast<uint8_t>((slot.visible ? kVisible : 0) | (slot.isRoot ? kRoot : 0));
    }

    bool valid = true;
    // Walks (NodeWalkClasses bits) that every node after the first runs
    // with the base code.
    uint8_t bits = 0;
    // Slots still in use by their nodes; the run ends with the last one.
    std::size_t live = 0;
    NodeSlot* slots;  // size slots, in a block of their own
    // Per slot, in walk order: its parent's index (-1 for the first), one
    // past the last slot of its subtree, its node and its flags.
    std::vector<int32_t> parent;
    std::vector<int32_t> end;
    std::vector<INode3D*> nodes;
    // A copy of each slot's visible and root flags, kept by the nodes, so
    // that a box query reads one byte and the object matrix of a node.
    std::vector<uint8_t> flags;
};

// Where a node's slot lies. Every node class of the engine has one, whatever
// its interface, so that a change of shape can reach the run of any node.
struct NodeSlotOwner {
    NodeSlot* m_slot = nullptr;
    NodeRun* m_run = nullptr;  // null: the slot is the node's own
    int32_t m_runIndex = 0;
    // Marks the nodes a layout has met.
    uint32_t m_layoutMark = 0;
};

namespace NodeRuns {

// Counts changes of shape anywhere: a layout waits for a walk that finds
// the count where the previous walk left it.
uint64_t Epoch();
// The shape of the tree containing the node that owns run changed (run may
// be null): the run is no longer valid.
void ShapeChanged(NodeRun* run);
// A number no layout used before (it marks the nodes a layout has met).
uint32_t NewLayoutMark();
// A node gives up its slot: its own one is deleted; a run's is left to the
// run, which ends with its last slot.
void ReleaseSlot(NodeSlot* slot, NodeRun* run);

}  // namespace NodeRuns

}  // namespace Vexa
