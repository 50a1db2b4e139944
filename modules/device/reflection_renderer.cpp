/*
 * Keeps the offscreen target of one water node's reflection and queues the node for a reflection
 * in the shared module state. Reflect adds at most one request per node, and each request takes a
 * reference on the renderer and on the node. Bind makes the colour texture, the depth buffer and
 * the framebuffer together and rebuilds all three when the size changes; ReleaseTarget drops all
 * three together.
 */
#include "reflection_renderer.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include "gl_device.h"
#include "texture.h"
#include "vexa/class_ids.h"
#include "vexa/water_node.h"

namespace Vexa::Device {

CReflectionRenderer::~CReflectionRenderer() { ReleaseTarget(); }

int CReflectionRenderer::ClassID() { return ClassId::ReflectionRenderer; }

void CReflectionRenderer::ReleaseTarget() {
    // Without a device the context is gone, and the names with it.
    if (m_state->device != nullptr) {
        if (m_framebuffer != 0) glDeleteFramebuffers(1, &m_framebuffer);
        if (m_depth != 0) glDeleteRenderbuffers(1, &m_depth);
    }
    // Zero names and a zero size make the next Bind build the target anew, even when there was no
    // device to delete the names with.
    m_framebuffer = m_depth = 0;
    m_width = m_height = 0;
    SafeRelease(m_texture);
}

void CReflectionRenderer::Reflect(IWaterNode* node) {
    ModuleState& state = *m_state;
    // Requests are refused while the frame culls for a reflection and once the frame has taken its
    // list.
    if (node == nullptr || state.reflecting || state.reflectionsTaken) return;
    for (const ReflectionRequest& request : state.reflections)
        if (request.node == node) return;
    // Each queued request holds one reference on this renderer and one on the node.
    AddRef();
    node->AddRef();
    state.reflections.push_back({this, node});
}

bool CReflectionRenderer::Bind(int width, int height) {
    if (width <= 0 || height <= 0 || m_state->device == nullptr) return false;
    if (width != m_width || height != m_height || m_framebuffer == 0) {
        // The old target is dropped first, so a failed rebuild leaves none and m_framebuffer 0;
        // for example 800 x 600 after 1024 x 768 makes texture, depth and framebuffer anew.
        ReleaseTarget();
        m_texture = CTexture::CreateTarget("reflection@color", false);
        if (m_texture == nullptr || !m_texture->Allocate(width, height)) {
            ReleaseTarget();
            return false;
        }
        glGenFramebuffers(1, &m_framebuffer);
        glGenRenderbuffers(1, &m_depth);
        glBindRenderbuffer(GL_RENDERBUFFER, m_depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_texture->Id(), 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_depth);
        // On failure m_width and m_height stay 0, so the next call tries again.
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            ReleaseTarget();
            return false;
        }
        m_width = width;
        m_height = height;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glViewport(0, 0, width, height);
    return true;
}

}  // namespace Vexa::Device
