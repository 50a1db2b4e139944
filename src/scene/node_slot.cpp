#include "scene/node_slot.h"

#include <new>

#include "platform/large_block.h"

namespace Vexa {

NodeRun::NodeRun(std::size_t size) : parent(size), end(size), nodes(size), flags(size) {
    // The slots of a large tree are walked every frame: a block that may
    // sit on huge pages.
    void* block = Platform::AllocateLargeBlock(sizeof(NodeSlot) * size);
    if (block == nullptr) throw std::bad_alloc();
    slots = static_cast<NodeSlot*>(block);
}

NodeRun::~NodeRun() { Platform::FreeLargeBlock(slots); }

namespace NodeRuns {

namespace {
uint64_t g_epoch = 1;
uint32_t g_layoutMark = 0;
}  // namespace

uint64_t Epoch() { return g_epoch; }

uint32_t NewLayoutMark() {
    // 0 is the mark of a node no layout has met.
    if (++g_layoutMark == 0) ++g_layoutMark;
    return g_layoutMark;
}

void ShapeChanged(NodeRun* run) {
    ++g_epoch;
    if (run != nullptr) run->valid = false;
}

void ReleaseSlot(NodeSlot* slot, NodeRun* run) {
    if (run == nullptr) {
        delete slot;
        return;
    }
    run->valid = false;
    if (--run->live == 0) delete run;
}

}  // namespace NodeRuns
}  // namespace Vexa
