/*
 * Implements the engine's OpenGL device. The constructor makes the surface current and sizes the
 * offscreen target, and it registers the device in the shared state. Most state calls pass the
 * engine's values straight to the matching GL function. Programs, materials and textures are
 * loaded through caches keyed by their text, name, or name and mode, and each cache holds one
 * reference. LoadMaterial reads a material document, turns its stage paths into paths next to the
 * document, and loads each stage's texture through LoadTexture.
 */
#include "gl_device.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <malloc.h>

#include <cstdio>
#include <filesystem>

#include "image_file.h"
#include "material.h"
#include "material_document.h"
#include "platform/path.h"
#include "shader_program.h"
#include "texture.h"
#include "vertex_buffer.h"
#include "vexa/class_ids.h"

namespace Vexa::Device {

namespace {

// The software renderer allocates and frees large blocks every frame; with
// glibc's default trim threshold each free hands them back to the system and
// the next frame faults them in again, several times slower per frame.
void KeepFreedMemory() {
    // The lambda runs once per process, on the first device made.
    static const bool done = [] {
        // With a 512 MiB trim threshold and a 64 MiB mmap threshold, blocks below 64 MiB come from
        // the heap and stay mapped after free.
        mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
        mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024);
        return true;
    }();
    (void)done;
}

MaterialDescription PlainDescription(const char* name) {
    MaterialDescription description;
    description.name = name;
    return description;
}

// The texture path of a material stage: the engine writes them relative to
// the document; "$" paths and absolute ones stand as they are, and so does a
// path that is not found beside the document.
std::string StagePath(const std::string& file, const std::string& documentPath) {
    // The error_code overload of exists does not throw. Example: "tex/a.png" in "/data/m.mat"
    // becomes "/data/tex/a.png" when that file exists.
    if (file.empty() || file[0] == '$' || file[0] == '/') return file;
    std::error_code ignored;
    const std::filesystem::path beside = std::filesystem::path(documentPath).parent_path() / file;
    return std::filesystem::exists(beside, ignored) ? beside.string() : file;
}

}  // namespace

CGLDevice::CGLDevice(SharedState state, std::unique_ptr<RenderSurface> surface)
    : m_state(std::move(state)), m_surface(std::move(surface)) {
    KeepFreedMemory();
    // Without a valid surface the device stays not ready and is never registered in the shared
    // state.
    if (m_surface == nullptr || !m_surface->IsValid()) {
        std::fprintf(stderr, "vexa_device: no OpenGL context (%s)\n",
                     m_surface != nullptr ? m_surface->Error().c_str() : "no surface");
        return;
    }
    m_ready = m_surface->MakeCurrent() && BeginFrame(kDefaultWidth, kDefaultHeight);
    if (!m_ready) std::fprintf(stderr, "vexa_device: the OpenGL context cannot draw offscreen\n");
    // Reached whenever the surface is valid, so a device whose BeginFrame failed is still
    // registered; IsReady reports false.
    m_state->device = this;
}

CGLDevice::~CGLDevice() {
    // Only clears the registration if it still points at this device.
    if (m_state->device == this) m_state->device = nullptr;
    // The context is made current first, so the cached GL objects are released in it. The surface
    // is destroyed last.
    if (m_surface != nullptr && m_surface->IsValid()) m_surface->MakeCurrent();
    for (auto& entry : m_materials) SafeRelease(entry.second);
    for (auto& entry : m_textures) SafeRelease(entry.second);
    for (auto& entry : m_programs) SafeRelease(entry.second);
    SafeRelease(m_state->sceneColor);
    SafeRelease(m_state->sceneDepth);
    m_target.Release();
    m_surface.reset();
}

int CGLDevice::ClassID() { return ClassId::Device; }

bool CGLDevice::BeginFrame(int width, int height) {
    if (m_surface == nullptr || !m_surface->MakeCurrent()) return false;
    // Binds the target before setting the viewport, so the viewport applies to the offscreen
    // frame.
    if (!m_target.Resize(width, height)) return false;
    m_target.Bind();
    glViewport(0, 0, width, height);
    return true;
}

void CGLDevice::ResetState() {
    glUseProgram(0);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    glDisable(GL_CULL_FACE);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glActiveTexture(GL_TEXTURE0);
    glClientActiveTexture(GL_TEXTURE0);
    glLineWidth(1.0f);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    for (int light = 0; light < 8; ++light) glDisable(GL_LIGHT0 + light);
    glMatrixMode(GL_MODELVIEW);
    // Kept in step with the GL matrix mode, as MatrixMode does.
    m_matrixMode = GL_MODELVIEW;
}

IVertexBuffer* CGLDevice::CreateVertexBuffer(int kind) { return CVertexBuffer::Create(kind); }

void CGLDevice::SetState(int capability, int on) {
    switch (capability) {
    // Client-side arrays are switched by their own calls.
    case GL_VERTEX_ARRAY:
    case GL_NORMAL_ARRAY:
    case GL_TEXTURE_COORD_ARRAY:
    case GL_COLOR_ARRAY:
        on != 0 ? glEnableClientState(static_cast<GLenum>(capability))
                : glDisableClientState(static_cast<GLenum>(capability));
        return;
    default:
        on != 0 ? glEnable(static_cast<GLenum>(capability)) : glDisable(static_cast<GLenum>(capability));
    }
}

void CGLDevice::SelectTextureUnit(int unit) {
    // Only units 0 to 4 are accepted; other values leave the active unit unchanged.
    if (unit < 0 || unit > 4) return;
    glActiveTexture(GL_TEXTURE0 + unit);
    glClientActiveTexture(GL_TEXTURE0 + unit);
}

void CGLDevice::SetColor(float r, float g, float b, float a) { glColor4f(r, g, b, a); }

void CGLDevice::SetColorV(const Vector4* color) {
    if (color != nullptr) glColor4fv(&color->x);
}

void CGLDevice::BlendFunc(int source, int destination) {
    glBlendFunc(static_cast<GLenum>(source), static_cast<GLenum>(destination));
}

// A width of zero or less becomes 1.
void CGLDevice::LineWidth(float width) { glLineWidth(width > 0.0f ? width : 1.0f); }

void CGLDevice::PolygonMode(int face, int mode) { glPolygonMode(static_cast<GLenum>(face), static_cast<GLenum>(mode)); }

void CGLDevice::MatrixMode(int mode) {
    m_matrixMode = mode;
    glMatrixMode(static_cast<GLenum>(mode));
}

void CGLDevice::LoadMatrix(const MatriX4* m) {
    if (m != nullptr) glLoadMatrixf(&m->_11);
}

void CGLDevice::MultMatrix(const MatriX4* m) {
    if (m != nullptr) glMultMatrixf(&m->_11);
}

void CGLDevice::PushMatrix() { glPushMatrix(); }

void CGLDevice::PopMatrix() { glPopMatrix(); }

void CGLDevice::GetMatrix(int which, MatriX4* out) {
    if (out == nullptr) return;
    switch (which) {
    case DeviceMatrix::ModelView: glGetFloatv(GL_MODELVIEW_MATRIX, &out->_11); return;
    case DeviceMatrix::Projection: glGetFloatv(GL_PROJECTION_MATRIX, &out->_11); return;
    // Example: with viewport (0, 0, 640, 480), window x 0 maps to -1 and 640 to 1, and window y 0
    // maps to 1 and 480 to -1.
    case DeviceMatrix::WindowToNormalized: {
        // Window points have their origin at the top left, as input records give them.
        GLint v[4] = {0, 0, 1, 1};
        glGetIntegerv(GL_VIEWPORT, v);
        // A width or height of zero is treated as 1, which avoids a division by zero.
        const float width = v[2] > 0 ? float(v[2]) : 1.0f, height = v[3] > 0 ? float(v[3]) : 1.0f;
        *out = MatriX4();
        out->_11 = 2.0f / width;
        out->_14 = -1.0f - 2.0f * float(v[0]) / width;
        out->_22 = -2.0f / height;
        out->_24 = 1.0f + 2.0f * float(v[1]) / height;
        return;
    }
    default: *out = MatriX4();
    }
}

int CGLDevice::ScreenQuery(int x, int y, int* first, int* second) {
    // Both outputs are zeroed first, so a point outside the target reports 0 and depth 0.
    if (second != nullptr) *second = 0;
    if (first != nullptr) *first = 0;
    if (x < 0 || y < 0 || x >= m_target.Width() || y >= m_target.Height()) return 0;
    float depth = 1.0f;
    // GL rows count from the bottom. With a height of 480, window y 0 reads row 479.
    glReadPixels(x, m_target.Height() - 1 - y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    // Scales depth 0..1 to 0..16777215. For example, 0.5 gives 8388607 after truncation. A depth
    // of exactly 1.0, the cleared far value, returns 0.
    if (first != nullptr) *first = static_cast<int>(depth * 16777215.0f);
    return depth < 1.0f ? 1 : 0;
}

IProgram* CGLDevice::CreateProgram(const char* vertexText, const char* fragmentText, int /*flags*/) {
    if (!m_ready) return nullptr;
    // A null source bypasses the cache, and the program is built directly.
    if (vertexText == nullptr || fragmentText == nullptr) return CShaderProgram::Create(vertexText, fragmentText);
    const auto key = std::make_pair(std::string(vertexText), std::string(fragmentText));
    auto found = m_programs.find(key);
    if (found != m_programs.end()) {
        found->second->AddRef();
        return found->second;
    }
    IProgram* program = CShaderProgram::Create(vertexText, fragmentText);
    if (program == nullptr) return nullptr;
    // The creation reference goes to the caller, and this extra one stays in m_programs until the
    // destructor.
    program->AddRef();  // the cache's reference
    m_programs.emplace(key, program);
    return program;
}

void CGLDevice::EndProgram() { glUseProgram(0); }

void CGLDevice::PolygonOffset(float factor, float units) { glPolygonOffset(factor, units); }

void CGLDevice::ColorFlags(int red, int green, int blue, int alpha) {
    glColorMask(red != 0, green != 0, blue != 0, alpha != 0);
}

void CGLDevice::CullFace(int face) { glCullFace(static_cast<GLenum>(face)); }

void CGLDevice::DepthFunc(int function) { glDepthFunc(static_cast<GLenum>(function)); }

IMaterial* CGLDevice::CreateMaterial(MaterialDescription* description) {
    if (description == nullptr) return nullptr;
    auto* material = new CMaterial(*description);
    for (int stage = 0; stage < MaterialDescription::kMapCount; ++stage) {
        const MaterialMap& map = description->maps[stage];
        if (map.file.empty()) continue;
        // LoadTexture returns a reference, or null when loading fails. The stage gets the result
        // either way, and the local reference is dropped just after.
        ITexture* texture = LoadTexture(map.file.c_str(), map.mipmap ? CTexture::kMipmaps : 0);
        material->SetTexture(stage, texture);
        SafeRelease(texture);
    }
    return material;
}

IMaterial* CGLDevice::LoadMaterial(const char* name) {
    if (name == nullptr || !m_ready) return nullptr;
    auto found = m_materials.find(name);
    // A failed open is cached as null, so later calls neither retry nor print the message again.
    if (found == m_materials.end()) found = m_materials.emplace(name, OpenMaterial(name)).first;
    if (found->second != nullptr) found->second->AddRef();
    return found->second;
}

IMaterial* CGLDevice::OpenMaterial(const std::string& name) {
    // The null material is built from a description with only its name, with no document read.
    if (name == kNullMaterial) return new CMaterial(PlainDescription(kNullMaterial));
    MaterialDescription description;
    std::string error;
    const std::string path = Platform::ToPublicPath(name);
    if (!ReadMaterialDocument(path, &description, &error)) {
        std::fprintf(stderr, "vexa_device: material \"%s\" %s\n", name.c_str(), error.c_str());
        return nullptr;
    }
    for (MaterialMap& map : description.maps)
        if (!map.file.empty()) map.file = StagePath(map.file, path);
    return CreateMaterial(&description);
}

ITexture* CGLDevice::LoadTexture(const char* name, int mode) {
    if (name == nullptr || name[0] == '\0' || !m_ready) return nullptr;
    // The mode is part of the key, so one file loaded with and without mipmaps gives two textures.
    const auto key = std::make_pair(std::string(name), mode);
    auto found = m_textures.find(key);
    if (found == m_textures.end()) found = m_textures.emplace(key, OpenTexture(name, mode)).first;
    if (found->second != nullptr) found->second->AddRef();
    return found->second;
}

ITexture* CGLDevice::OpenTexture(const std::string& name, int mode) {
    Image image;
    // The built-in flat normal is one RGB texel of (128, 128, 255), made in memory without a file.
    if (name == kFlatNormalTexture) {
        image.width = image.height = 1;
        image.channels = 3;
        image.pixels = {128, 128, 255};
        return CTexture::Create(name, image, mode);
    }
    std::string error;
    if (!LoadImage(Platform::ToPublicPath(name), &image, &error)) {
        std::fprintf(stderr, "vexa_device: texture \"%s\" not loaded: %s\n", name.c_str(), error.c_str());
        return nullptr;
    }
    CTexture* texture = CTexture::Create(name, image, mode);
    if (texture == nullptr) std::fprintf(stderr, "vexa_device: texture \"%s\" refused by the driver\n", name.c_str());
    return texture;
}

void CGLDevice::GetViewport(int* x, int* y, int* width, int* height) {
    GLint v[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, v);
    if (x != nullptr) *x = v[0];
    if (y != nullptr) *y = v[1];
    if (width != nullptr) *width = v[2];
    if (height != nullptr) *height = v[3];
}

}  // namespace Vexa::Device
