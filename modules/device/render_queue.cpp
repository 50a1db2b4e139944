#include "render_queue.h"

#include "vexa/class_ids.h"

namespace Vexa::Device {

CRenderQueue::~CRenderQueue() {
    for (IUnknow*& projector : m_projectors) SafeRelease(projector);
}

int CRenderQueue::ClassID() { return ClassId::RenderQueue; }

void CRenderQueue::Submit(INode3D* node) { m_state->frame.Submit(node); }

void CRenderQueue::AddProjector(IUnknow* projector) {
    if (projector == nullptr) return;
    projector->AddRef();
    m_projectors.push_back(projector);
}

}  // namespace Vexa::Device
