/*
 * Owns one offscreen framebuffer with an RGBA8 colour renderbuffer and a 24-bit depth
 * renderbuffer. Resize reallocates both only when the size changes; Bind, BlitToDefault and
 * ReadRGB use whatever is currently allocated. After Release, or after a failed Resize, every
 * handle and the size are zero, so ReadRGB refuses.
 */
#include "frame_target.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstring>

namespace Vexa::Device {

FrameTarget::~FrameTarget() { Release(); }

void FrameTarget::Release() {
    // Handles that are zero are skipped, so calling Release twice, or on a target that was never
    // allocated, issues no GL deletes.
    if (m_framebuffer != 0) glDeleteFramebuffers(1, &m_framebuffer);
    if (m_color != 0) glDeleteRenderbuffers(1, &m_color);
    if (m_depth != 0) glDeleteRenderbuffers(1, &m_depth);
    m_framebuffer = m_color = m_depth = 0;
    m_width = m_height = 0;
}

bool FrameTarget::Resize(int width, int height) {
    if (width <= 0 || height <= 0) return false;
    // Asking for the current size again costs no GL work.
    if (width == m_width && height == m_height && m_framebuffer != 0) return true;
    // The old buffers are freed before the new ones are created.
    Release();
    glGenFramebuffers(1, &m_framebuffer);
    glGenRenderbuffers(1, &m_color);
    glGenRenderbuffers(1, &m_depth);
    glBindRenderbuffer(GL_RENDERBUFFER, m_color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, m_depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    // On success the new framebuffer stays bound, so drawing goes to it.
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_depth);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (!complete) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        Release();
        return false;
    }
    m_width = width;
    m_height = height;
    return true;
}

void FrameTarget::Bind() const { glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer); }

bool FrameTarget::ReadRGB(std::vector<uint8_t>* out) const {
    if (out == nullptr || m_framebuffer == 0) return false;
    // Pack alignment 1 keeps rows tight. A width of 801 gives rows of 2403 bytes, not padded to
    // 2404.
    const std::size_t row = static_cast<std::size_t>(m_width) * 3;
    std::vector<uint8_t> bottomUp(row * m_height);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, m_width, m_height, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
    out->resize(bottomUp.size());
    // GL returns the bottom row first, so output row y takes source row height-1-y. With a height
    // of 600, row 0 comes from row 599.
    for (int y = 0; y < m_height; ++y)
        std::memcpy(out->data() + row * y, bottomUp.data() + row * (m_height - 1 - y), row);
    return true;
}

void FrameTarget::BlitToDefault(int width, int height) const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // When the window size differs from the target, the picture is stretched with linear
    // filtering.
    glBlitFramebuffer(0, 0, m_width, m_height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    // The target is bound again so that later drawing stays offscreen.
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
}

}  // namespace Vexa::Device
