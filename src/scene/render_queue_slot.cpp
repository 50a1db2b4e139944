/*
 * Asks the factory manager for a render queue once and submits nodes to it. A missing core or
 * manager, or a failed query, leaves the slot empty, and Submit then does nothing. Submit also
 * does nothing when the held object is not an IRenderQueue.
 */
#include "scene/render_queue_slot.h"

#include "vexa/class_ids.h"
#include "vexa/counted.h"
#include "vexa/factory_manager.h"
#include "vexa/render.h"

namespace Vexa {

RenderQueueSlot::RenderQueueSlot(ICore* core) {
    IFactoryManager* manager = core != nullptr ? core->GetFactoryManager() : nullptr;
    IUnknow* queue = nullptr;
    if (manager != nullptr && manager->Query(&queue, ClassId::RenderQueue, nullptr) == 0) m_queue = queue;
}

RenderQueueSlot::~RenderQueueSlot() { SafeRelease(m_queue); }

void RenderQueueSlot::Submit(INode3D* node) {
    if (auto* queue = dynamic_cast<IRenderQueue*>(m_queue)) queue->Submit(node);
}

}  // namespace Vexa
