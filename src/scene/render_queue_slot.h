#pragma once
// The render queue a drawable node asks the core's factory manager for at
// construction (class id 1002, no argument) and hands itself to in Cull.
// Holds one reference, or nothing when no module makes queues.

#include "vexa/core.h"

namespace Vexa {

class RenderQueueSlot {
public:
    explicit RenderQueueSlot(ICore* core);
    ~RenderQueueSlot();
    RenderQueueSlot(const RenderQueueSlot&) = delete;
    RenderQueueSlot& operator=(const RenderQueueSlot&) = delete;

    // Whether the factory manager made the queue.
    bool Made() const { return m_queue != nullptr; }
    // The node is to be drawn this frame; nothing without a queue.
    void Submit(INode3D* node);

private:
    IUnknow* m_queue = nullptr;  // one reference
};

}  // namespace Vexa
