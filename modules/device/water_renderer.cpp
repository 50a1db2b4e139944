/*
 * Adds water nodes to the shared frame's drawing list, skipping them while a reflection is being
 * drawn.
 */
#include "water_renderer.h"

#include "vexa/class_ids.h"

namespace Vexa::Device {

int CWaterRenderer::ClassID() { return ClassId::WaterRenderer; }

void CWaterRenderer::Add(INode3D* node, int /*mode*/) {
    if (node == nullptr || m_state->reflecting) return;
    m_state->frame.Submit(node);
}

}  // namespace Vexa::Device
