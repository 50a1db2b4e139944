#include "scene/node_slot.h"

namespace Vexa {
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
