/*
 * Hands each submitted node and projector to the shared frame, and answers texture 2 with the
 * frame's scene depth copy.
 */
#include "render_queue.h"

#include "scene_texture_source.h"
#include "texture.h"
#include "vexa/class_ids.h"

namespace Vexa::Device {

int CRenderQueue::ClassID() { return ClassId::RenderQueue; }

void CRenderQueue::Submit(INode3D* node) { m_state->frame.Submit(node); }

void CRenderQueue::AddProjector(IUnknow* projector) { m_state->frame.SubmitProjector(projector); }

ITexture* CRenderQueue::GetTexture(int which) {
    return which == kSceneDepth ? SceneCopy(*m_state, true) : nullptr;
}

}  // namespace Vexa::Device
