// The device's vertex arrays, draw calls, lights and primitive shapes.

#include <GL/gl.h>
#include <GL/glext.h>

#include <cmath>

#include "driver_timer.h"
#include "gl_device.h"
#include "vertex_buffer.h"

namespace Vexa::Device {

namespace {

constexpr int kMaxLights = 8;
constexpr float kPi = 3.14159265358979f;

// Null for buffers the engine made itself; Resolve then reads their description instead.
CVertexBuffer* Own(IVertexBuffer* buffer) { return dynamic_cast<CVertexBuffer*>(buffer); }

// Where the elements of a buffer are for drawing. The device's own buffers
// know it; a buffer the engine made describes it: a window onto one of the
// device's buffer objects carries that object in its description's reserved
// word and its byte offset as the base, and any other engine buffer (memory
// the engine owns, or a window onto a memory buffer) gives the address of
// its elements while locked.
struct DrawSource {
    // Zero means pointer is a client memory address; otherwise pointer is a byte offset into
    // buffer object id.
    GLuint id = 0;
    const void* pointer = nullptr;
    int components = 0;
    int type = 0;
    int count = 0;
};

bool Resolve(IVertexBuffer* buffer, DrawSource* out) {
    if (buffer == nullptr) return false;
    if (CVertexBuffer* own = Own(buffer)) {
        *out = {own->BufferId(), own->DrawPointer(), own->GetComponents(), own->GetType(), own->GetCount()};
        return true;
    }
    const VertexBufferDesc* desc = buffer->GetDesc();
    if (desc == nullptr) return false;
    out->components = buffer->GetComponents();
    out->type = buffer->GetType();
    out->count = buffer->GetCount();
    // A nonzero reserved word is taken as a GL buffer object, with base as the offset into it.
    if (desc->reserved != 0) {
        out->id = static_cast<GLuint>(desc->reserved);
        out->pointer = desc->base;
    } else {
        out->id = 0;
        out->pointer = buffer->Lock();
        buffer->Unlock();
    }
    // Fails when there is neither a buffer object nor an address, so callers skip the draw setup.
    return out->pointer != nullptr || out->id != 0;
}

// Points a client array at a buffer: its buffer object or its memory.
template <class PointerCall>
void PointAt(IVertexBuffer* buffer, GLenum array, PointerCall call) {
    // The client array is enabled only when the buffer resolves, so a bad buffer leaves the array
    // state unchanged.
    DrawSource source;
    if (!Resolve(buffer, &source)) return;
    glEnableClientState(array);
    // GL records the buffer bound at the pointer call. Unbinding afterwards keeps this array in
    // the buffer while later memory pointers are read as addresses.
    glBindBuffer(GL_ARRAY_BUFFER, source.id);
    call(source.components, static_cast<GLenum>(source.type), source.pointer);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

}  // namespace

void CGLDevice::SetTexCoordBuffer(IVertexBuffer* buffer) {
    PointAt(buffer, GL_TEXTURE_COORD_ARRAY,
            [](int n, GLenum type, const void* p) { glTexCoordPointer(n, type, 0, p); });
}

void CGLDevice::SetNormalBuffer(IVertexBuffer* buffer) {
    // Normals always have three components, so the count is not passed.
    PointAt(buffer, GL_NORMAL_ARRAY, [](int, GLenum type, const void* p) { glNormalPointer(type, 0, p); });
}

void CGLDevice::SetPositionBuffer(IVertexBuffer* buffer) {
    PointAt(buffer, GL_VERTEX_ARRAY, [](int n, GLenum type, const void* p) { glVertexPointer(n, type, 0, p); });
}

void CGLDevice::SetAttributeBuffer(int location, IVertexBuffer* buffer) {
    if (location < 0) return;
    // A null buffer switches the attribute array off.
    if (buffer == nullptr) {
        glDisableVertexAttribArray(static_cast<GLuint>(location));
        return;
    }
    DrawSource source;
    if (!Resolve(buffer, &source)) return;
    glEnableVertexAttribArray(static_cast<GLuint>(location));
    glBindBuffer(GL_ARRAY_BUFFER, source.id);
    glVertexAttribPointer(static_cast<GLuint>(location), source.components, static_cast<GLenum>(source.type), GL_FALSE,
                          0, source.pointer);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void CGLDevice::NormalArray(int stride, const void* data) {
    if (data == nullptr) return;
    // Unbinding makes GL read data as a client address, not as an offset into a buffer left bound.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glNormalPointer(GL_FLOAT, stride, data);
}

void CGLDevice::VertexArray(int components, int stride, const void* data) {
    // Only 2 to 4 float components are accepted.
    if (data == nullptr || components < 2 || components > 4) return;
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(components, GL_FLOAT, stride, data);
}

void CGLDevice::DrawIndexedBuffer(int mode, IVertexBuffer* indices) {
    DrawSource source;
    if (!Resolve(indices, &source) || source.count <= 0) return;
    const int type = source.type;
    // Index buffers of any other element type are skipped.
    if (type != GL_UNSIGNED_BYTE && type != GL_UNSIGNED_SHORT && type != GL_UNSIGNED_INT) return;
    // The timer covers the bind, draw and unbind up to the end of the method.
    DriverTimer timer(*this);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, source.id);
    // The index count is elements times components. For example, 100 three-component elements draw
    // 300 indices.
    glDrawElements(static_cast<GLenum>(mode), source.count * source.components, static_cast<GLenum>(type),
                   source.pointer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void CGLDevice::DrawIndexed(int mode, int count, int type, const void* indices) {
    if (indices == nullptr || count <= 0) return;
    DriverTimer timer(*this);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glDrawElements(static_cast<GLenum>(mode), count, static_cast<GLenum>(type), indices);
}

void CGLDevice::DrawArrays(int mode, int first, int count) {
    if (count <= 0 || first < 0) return;
    DriverTimer timer(*this);
    glDrawArrays(static_cast<GLenum>(mode), first, count);
}

void CGLDevice::SetLight(int light, const DeviceLight* record) {
    // light is a GL enumerant, so GL_LIGHT0 to GL_LIGHT0 + 7 are accepted and others are ignored.
    const int index = light - GL_LIGHT0;
    if (index < 0 || index >= kMaxLights) return;
    const GLenum id = static_cast<GLenum>(light);
    if (record == nullptr) {
        glDisable(id);
        return;
    }
    // Lights are placed in the frame's view space: the model-view matrix
    // holds the camera's view when lights are set.
    // A directional light shines along its direction; OpenGL wants the
    // direction towards the light.
    const bool directional = record->kind == 0;
    // Example: a directional light with direction (0, -1, 0) gets position (0, 1, 0, 0).
    const float sign = directional ? -1.0f : 1.0f;
    const float position[4] = {sign * record->position.x, sign * record->position.y, sign * record->position.z,
                               directional ? 0.0f : 1.0f};
    glLightfv(id, GL_POSITION, position);
    glLightfv(id, GL_AMBIENT, &record->ambient.x);
    glLightfv(id, GL_DIFFUSE, &record->diffuse.x);
    glLightfv(id, GL_SPECULAR, &record->specular.x);
    const bool spot = record->kind == 2;
    glLightfv(id, GL_SPOT_DIRECTION, &record->spotDirection.x);
    // Spot exponent is clamped to 0..128 and cutoff to 0..90. Other kinds get cutoff 180, which
    // means no cone.
    glLightf(id, GL_SPOT_EXPONENT, spot ? std::fmin(std::fmax(record->spotExponent, 0.0f), 128.0f) : 0.0f);
    glLightf(id, GL_SPOT_CUTOFF, spot ? std::fmin(std::fmax(record->spotCutoff, 0.0f), 90.0f) : 180.0f);
    // Attenuation distances (start, end): fall to half at the end distance.
    const float end = record->attenuation[1];
    glLightf(id, GL_CONSTANT_ATTENUATION, 1.0f);
    // With constant 1 and linear 1/end, the factor at distance end is 1 / (1 + 1) = 0.5.
    // Directional lights get no attenuation.
    glLightf(id, GL_LINEAR_ATTENUATION, record->kind != 0 && end > 0.0f ? 1.0f / end : 0.0f);
    glLightf(id, GL_QUADRATIC_ATTENUATION, 0.0f);
    glEnable(id);
}

void CGLDevice::DrawMarker(const Vector3* position, float size, int slices, int stacks) {
    if (position == nullptr || size <= 0.0f) return;
    // Slices are clamped to 3..64 and stacks to 2..64.
    slices = slices < 3 ? 3 : (slices > 64 ? 64 : slices);
    stacks = stacks < 2 ? 2 : (stacks > 64 ? 64 : stacks);
    DriverTimer timer(*this);
    for (int i = 0; i < stacks; ++i) {
        // Each strip covers a band of latitude from -pi/2 upward. For example, with 2 stacks the
        // bands are -90..0 and 0..90 degrees.
        const float a0 = kPi * (float(i) / stacks - 0.5f), a1 = kPi * (float(i + 1) / stacks - 0.5f);
        glBegin(GL_TRIANGLE_STRIP);
        for (int j = 0; j <= slices; ++j) {
            const float b = 2.0f * kPi * float(j) / slices;
            // The upper then the lower ring at each longitude keeps the strip's winding. The unit
            // normal also gives the vertex offset when scaled by size.
            for (float a : {a1, a0}) {
                const float nx = std::cos(a) * std::cos(b), ny = std::cos(a) * std::sin(b), nz = std::sin(a);
                glNormal3f(nx, ny, nz);
                glVertex3f(position->x + size * nx, position->y + size * ny, position->z + size * nz);
            }
        }
        glEnd();
    }
}

void CGLDevice::DrawLine2(const Vector3* from, const Vector4* fromColor, const Vector3* to, const Vector4* toColor) {
    if (from == nullptr || to == nullptr) return;
    DriverTimer timer(*this);
    glBegin(GL_LINES);
    // A null color leaves the current GL color in place for that end.
    if (fromColor != nullptr) glColor4fv(&fromColor->x);
    glVertex3fv(&from->x);
    if (toColor != nullptr) glColor4fv(&toColor->x);
    glVertex3fv(&to->x);
    glEnd();
}

void CGLDevice::DrawLine(const Vector3* from, const Vector3* to) { DrawLine2(from, nullptr, to, nullptr); }

void CGLDevice::DrawQuadOutline(const Vector3* a, const Vector3* b, const Vector3* c, const Vector3* d) {
    DrawFour(GL_LINE_LOOP, a, b, c, d);
}

void CGLDevice::DrawQuad(const Vector3* a, const Vector3* b, const Vector3* c, const Vector3* d) {
    DrawFour(GL_QUADS, a, b, c, d);
}

void CGLDevice::DrawFour(int mode, const Vector3* a, const Vector3* b, const Vector3* c, const Vector3* d) {
    // Draws nothing unless all four corners are given.
    if (a == nullptr || b == nullptr || c == nullptr || d == nullptr) return;
    DriverTimer timer(*this);
    glBegin(static_cast<GLenum>(mode));
    for (const Vector3* p : {a, b, c, d}) glVertex3fv(&p->x);
    glEnd();
}

}  // namespace Vexa::Device
