#pragma once
// The 3D device made by the device module (class id 1000), a thin layer over
// fixed-function OpenGL: every state, mode, matrix-query and primitive
// argument is the OpenGL enumerant of that name, passed as a plain integer.
// The operations are declared in the order of the device's table.

#include "vexa/interfaces.h"
#include "vexa/math/matrix4.h"
#include "vexa/math/vector3.h"
#include "vexa/math/vector4.h"
#include "vexa/render.h"
#include "vexa/unknown.h"

namespace Vexa {

class VEXA_INTERFACE IDevice : public IUnknow {};

class VEXA_INTERFACE I2Device : public IDevice {};

// Matrix codes of GetMatrix.
namespace DeviceMatrix {
constexpr int ModelView = 2982;
constexpr int Projection = 2983;
// From window coordinates to normalised device coordinates.
constexpr int WindowToNormalized = 2985;
}  // namespace DeviceMatrix

class VEXA_INTERFACE I3Device : public I2Device {
public:
    // Streams are cooked only when the device is ready.
    virtual bool IsReady() = 0;
    // kind 1 or 2; a new reference or null.
    virtual IVertexBuffer* CreateVertexBuffer(int kind) = 0;
    virtual void SetState(int capability, int on) = 0;
    virtual void SelectTextureUnit(int unit) = 0;
    virtual void SetColor(float r, float g, float b, float a) = 0;
    virtual void SetColorV(const Vector4* color) = 0;
    virtual void BlendFunc(int source, int destination) = 0;
    virtual void LineWidth(float width) = 0;
    virtual void PolygonMode(int face, int mode) = 0;
    virtual void MatrixMode(int mode) = 0;
    virtual void LoadMatrix(const MatriX4* m) = 0;
    virtual void MultMatrix(const MatriX4* m) = 0;
    virtual void PushMatrix() = 0;
    virtual void PopMatrix() = 0;
    // The matrices the device draws with in this frame (DeviceMatrix codes).
    virtual void GetMatrix(int which, MatriX4* out) = 0;
    // Asks the device about the window point (x, y).
    virtual int ScreenQuery(int x, int y, int* first, int* second) = 0;
    // A shader program from GLSL sources (flags 1); a new reference or null.
    virtual IProgram* CreateProgram(const char* vertexText, const char* fragmentText, int flags) = 0;
    // Stops using the current program.
    virtual void EndProgram() = 0;
    virtual void PolygonOffset(float factor, float units) = 0;
    virtual void ColorFlags(int red, int green, int blue, int alpha) = 0;
    virtual void CullFace(int face) = 0;
    virtual void DepthFunc(int function) = 0;
    // New references or null. "null@material" is the plain material.
    virtual IMaterial* CreateMaterial(MaterialDescription* description) = 0;
    virtual IMaterial* LoadMaterial(const char* name) = 0;
    virtual ITexture* LoadTexture(const char* name, int mode) = 0;
    virtual void GetViewport(int* x, int* y, int* width, int* height) = 0;
    // Vertex arrays from device buffers, or from plain memory when null.
    virtual void SetTexCoordBuffer(IVertexBuffer* buffer) = 0;
    virtual void SetNormalBuffer(IVertexBuffer* buffer) = 0;
    virtual void SetPositionBuffer(IVertexBuffer* buffer) = 0;
    virtual void NormalArray(int stride, const void* data) = 0;
    virtual void VertexArray(int components, int stride, const void* data) = 0;
    virtual void DrawIndexedBuffer(int mode, IVertexBuffer* indices) = 0;
    virtual void DrawIndexed(int mode, int count, int type, const void* indices) = 0;
    virtual void DrawArrays(int mode, int first, int count) = 0;
    virtual void SetLight(int light, const DeviceLight* record) = 0;
    virtual void DrawMarker(const Vector3* position, float size, int slices, int stacks) = 0;
    virtual void DrawLine2(const Vector3* from, const Vector4* fromColor, const Vector3* to,
                           const Vector4* toColor) = 0;
    virtual void DrawLine(const Vector3* from, const Vector3* to) = 0;
    virtual void DrawQuadOutline(const Vector3* a, const Vector3* b, const Vector3* c, const Vector3* d) = 0;
    virtual void DrawQuad(const Vector3* a, const Vector3* b, const Vector3* c, const Vector3* d) = 0;
    // The vertex attribute at location of the current program (see
    // IProgram::GetAttributeLocation) from buffer: its components and type,
    // bytes passed as the numbers they hold. Null stops the attribute.
    virtual void SetAttributeBuffer(int location, IVertexBuffer* buffer) = 0;
};

}  // namespace Vexa
