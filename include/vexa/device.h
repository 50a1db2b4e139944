#pragma once
// The 3D device made by the device module (class id 1000), a thin layer over
// fixed-function OpenGL: every state, mode, matrix-query and primitive
// argument is the OpenGL enumerant of that name, passed as a plain integer.
// The operations are declared in the order of the device's table.

#include "vexa/interfaces.h"
#include "vexa/math/matrix4.h"
#include "vexa/math/vector4.h"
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
};

}  // namespace Vexa
