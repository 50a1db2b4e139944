/*
 * Draws a geometry object a second time with a texture projected onto it. Draw builds a GLSL
 * program that maps each object-space vertex through the bias and projector matrices, then
 * discards fragments outside the projector's volume. It saves the model-view matrix, sets
 * blending, depth and culling for the overlay, and draws through the device's position and index
 * calls. It then restores what it changed.
 */
#include "geometry_projector.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include "gl_device.h"
#include "vexa/class_ids.h"
#include "vexa/math.h"

namespace Vexa::Device {

namespace {

// The texture lands where the projected point lies inside the projector's
// volume: x and y within 0..1 after the division by w, z within the range
// the projection gives its volume (0..1 for the box, -1..1 for the
// frustum), in front of the projector (w > 0). Textures hold their rows
// from the top of the picture down, and the projector's y points up: the
// picture lands upright.
constexpr const char* kVertexSource = R"(#version 120
uniform mat4 toTexture;
varying vec4 vProjected;
void main() {
    vProjected = toTexture * gl_Vertex;
    gl_Position = ftransform();
}
)";

// Fragments with w <= 0 are discarded before the division, so points behind the projector never
// land on the texture.
constexpr const char* kFragmentSource = R"(#version 120
uniform sampler2D sProjected;
uniform vec4 color;
uniform vec4 depthRange;  // x to y
varying vec4 vProjected;
void main() {
    if (vProjected.w <= 0.0) discard;
    vec3 p = vProjected.xyz / vProjected.w;
    if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0 || p.z < depthRange.x || p.z > depthRange.y) discard;
    gl_FragColor = texture2D(sProjected, vec2(p.x, 1.0 - p.y)) * color;
}
)";

// A perspective projection has a last row other than (0, 0, 0, 1).
bool IsPerspective(const MatriX4& m) {
    // Example: an orthographic box has last row (0, 0, 0, 1) and gives false, so Draw uses the
    // depth range 0..1. A frustum usually has _43 = -1 and gives true, so Draw uses -1..1.
    return m._41 != 0.0f || m._42 != 0.0f || m._43 != 0.0f || m._44 != 1.0f;
}

}  // namespace

CGeometryProjector::~CGeometryProjector() {
    SafeRelease(m_geometry);
    SafeRelease(m_texture);
}

int CGeometryProjector::ClassID() { return ClassId::GeometryProjector; }

void CGeometryProjector::SetGeometry(IGeometryObject* geometry) { AssignRef(m_geometry, geometry); }

void CGeometryProjector::SetEyeToObject(const MatriX4* m) {
    if (m != nullptr) m_eyeToObject = *m;
}

void CGeometryProjector::SetObjectToProjector(const MatriX4* m) {
    if (m != nullptr) m_objectToProjector = *m;
}

void CGeometryProjector::SetBias(const MatriX4* m) {
    if (m != nullptr) m_bias = *m;
}

void CGeometryProjector::SetTexture(ITexture2D* texture) { AssignRef(m_texture, texture); }

void CGeometryProjector::SetColor(const Vector4* color) {
    if (color != nullptr) m_color = *color;
}

void CGeometryProjector::Draw(CGLDevice& device) {
    if (m_geometry == nullptr || m_texture == nullptr) return;
    IVertexBuffer* positions = m_geometry->GetBuffer(Semantic::Positions, 0);
    MatriX4 objectToEye;
    // The model-view matrix needs object-to-eye, the inverse of the stored eye-to-object matrix. A
    // singular matrix skips the draw.
    if (positions == nullptr || !Inverse(&objectToEye, m_eyeToObject)) return;
    IProgram* program = device.CreateProgram(kVertexSource, kFragmentSource, 1);
    if (program == nullptr) return;

    // Applies the projector transform first, then the bias.
    const MatriX4 toTexture = m_bias * m_objectToProjector;
    const bool perspective = IsPerspective(m_objectToProjector);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadMatrixf(&objectToEye._11);
    program->Use();
    GLint current = 0;
    // The matrix uniform is set on the program that Use made current, found by querying
    // GL_CURRENT_PROGRAM.
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    glUniformMatrix4fv(glGetUniformLocation(static_cast<GLuint>(current), "toTexture"), 1, GL_FALSE, &toTexture._11);
    program->SetVector("color", &m_color, 1);
    const Vector4 range(perspective ? -1.0f : 0.0f, 1.0f, 0.0f, 0.0f);
    program->SetVector("depthRange", &range, 1);

    glActiveTexture(GL_TEXTURE0);
    m_texture->Bind();
    glEnable(GL_BLEND);
    // Without AlphaBlend the blend multiplies: with GL_DST_COLOR and GL_ZERO, a texel of 0.5 over
    // a frame value of 0.8 gives 0.4.
    if ((m_flags & ProjectorFlags::AlphaBlend) != 0)
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    else
        glBlendFunc(GL_DST_COLOR, GL_ZERO);
    // The overlay keeps the depth the opaque pass wrote. The negative offset pulls it toward the
    // eye, so the same surface passes GL_LEQUAL.
    glDepthMask(GL_FALSE);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -1.0f);
    if ((m_flags & ProjectorFlags::FrontFacesOnly) != 0) {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
    }

    device.SetPositionBuffer(positions);
    if (IVertexBuffer* indices = m_geometry->GetBuffer(Semantic::Indices, 0))
        device.DrawIndexedBuffer(GL_TRIANGLES, indices);
    else
        device.DrawArrays(GL_TRIANGLES, 0, positions->GetCount());
    // SetPositionBuffer enabled the vertex array; it is switched off here so later draws do not
    // read it.
    glDisableClientState(GL_VERTEX_ARRAY);

    glDisable(GL_CULL_FACE);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindTexture(GL_TEXTURE_2D, 0);
    device.EndProgram();
    // CreateProgram returns a new reference on each call. This drops only this call's reference,
    // and the device's cache keeps the program.
    program->Release();
    glPopMatrix();
}

}  // namespace Vexa::Device
