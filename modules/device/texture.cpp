/*
 * Wraps a GL 2D texture name with its size and kind (colour or depth). Create uploads a decoded
 * picture at once. CreateTarget makes an empty texture, and Allocate gives it storage later,
 * keeping that storage while the size stays the same. The creating and allocating methods bind the
 * texture and then unbind to 0, so the caller's own binding is not kept.
 */
#include "texture.h"

#include <GL/gl.h>
#include <GL/glext.h>

namespace Vexa::Device {

CTexture::CTexture(std::string name, unsigned id, int width, int height, bool depth)
    : m_name(std::move(name)), m_id(id), m_width(width), m_height(height), m_depth(depth) {}

CTexture::~CTexture() {
    if (m_id != 0) glDeleteTextures(1, &m_id);
}

CTexture* CTexture::Create(const std::string& name, const Image& image, int mode) {
    if (image.width <= 0 || image.height <= 0 || image.pixels.empty()) return nullptr;
    GLuint id = 0;
    glGenTextures(1, &id);
    if (id == 0) return nullptr;
    glBindTexture(GL_TEXTURE_2D, id);
    // mode is a bit set: 4 | 8 = 12 gives mipmaps and clamping, 0 gives neither.
    const bool mipmaps = (mode & kMipmaps) != 0;
    const GLint wrap = (mode & kClamp) != 0 ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    // Automatic mipmap generation must be on before glTexImage2D so that the levels are built from
    // this upload.
    glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, mipmaps ? GL_TRUE : GL_FALSE);
    // Rows are tightly packed: an RGB picture 5 pixels wide has 15-byte rows, which the default
    // 4-byte alignment would misread. The setting stays in the GL state.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const GLenum format = image.channels == 3 ? GL_RGB : GL_RGBA;
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), image.width, image.height, 0, format,
                 GL_UNSIGNED_BYTE, image.pixels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return new CTexture(name, id, image.width, image.height);
}

CTexture* CTexture::CreateTarget(const std::string& name, bool depth) {
    GLuint id = 0;
    glGenTextures(1, &id);
    if (id == 0) return nullptr;
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Depth targets are sampled nearest and with comparison off, so a shader reads the stored
    // depth values themselves.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, depth ? GL_NEAREST : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, depth ? GL_NEAREST : GL_LINEAR);
    if (depth) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_NONE);
    glBindTexture(GL_TEXTURE_2D, 0);
    // A size of 0 x 0 makes the first Allocate with a positive size always create storage.
    return new CTexture(name, id, 0, 0, depth);
}

bool CTexture::Allocate(int width, int height) {
    if (width <= 0 || height <= 0) return false;
    if (width == m_width && height == m_height) return true;
    glBindTexture(GL_TEXTURE_2D, m_id);
    // Earlier errors are drained so that the check after the upload sees only its own.
    while (glGetError() != GL_NO_ERROR) {
    }
    if (m_depth)
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, width, height, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                     nullptr);
    else
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    const bool ok = glGetError() == GL_NO_ERROR;
    glBindTexture(GL_TEXTURE_2D, 0);
    // After a refused size the stored size is 0 x 0, so repeating the same call tries again
    // instead of reporting success.
    m_width = ok ? width : 0;
    m_height = ok ? height : 0;
    return ok;
}

void CTexture::Bind() { glBindTexture(GL_TEXTURE_2D, m_id); }

void CTexture::SetParameter(int name, int value) {
    glBindTexture(GL_TEXTURE_2D, m_id);
    glTexParameteri(GL_TEXTURE_2D, static_cast<GLenum>(name), value);
}

bool CTexture::SaveToFile(const char* path) {
    if (path == nullptr || path[0] == '\0') return false;
    Image image;
    image.width = m_width;
    image.height = m_height;
    image.channels = 4;
    // Level 0 is read back at 4 bytes per pixel with byte packing, matching the RGBA image handed
    // to SaveImage.
    image.pixels.resize(static_cast<std::size_t>(m_width) * m_height * 4);
    glBindTexture(GL_TEXTURE_2D, m_id);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
    return SaveImage(path, image);
}

void CTexture::GetSize(int* width, int* height) {
    if (width != nullptr) *width = m_width;
    if (height != nullptr) *height = m_height;
}

}  // namespace Vexa::Device
