#pragma once
// Lights and fog. Light nodes hand their run-time light, fog nodes their fog,
// to the environment root each frame; the device module applies them to the
// frame it draws.

#include <cstdint>
#include <string>

#include "vexa/data_sl.h"
#include "vexa/math/matrix4.h"
#include "vexa/math/vector2.h"
#include "vexa/math/vector3.h"
#include "vexa/math/vector4.h"
#include "vexa/render.h"
#include "vexa/unknown.h"

namespace Vexa {

class ILight;

// The per-node working copy of a light. Operations in table order.
class VEXA_INTERFACE IRuntimeLight : public IUnknow {
public:
    // Fills and returns the device record (owned by the light); null for a
    // light kind the device does not know.
    virtual DeviceLight* BuildDesc() = 0;
    virtual ILight* GetLight() = 0;                  // no reference added
    virtual void GetPosition(Vector3* out) = 0;      // fourth column of the world transform
    virtual void GetDirection(Vector3* out) = 0;     // third column of the world transform
    virtual bool GetAttenuation(Vector2* out) = 0;
    virtual void GetTM(MatriX4* out) = 0;
    virtual bool GetScissor(Vector4* out) = 0;
    virtual void SetUserValue(int value) = 0;
    virtual int GetUserValue() = 0;
    virtual void SetTM(const MatriX4* m) = 0;
    virtual void SetScissor(const Vector4* rect) = 0;
};

class VEXA_INTERFACE ILight : public IDataSL {};

// A fog as the device module reads it: mode is the OpenGL fog mode (9729
// linear, 2048 exponential, 2049 squared exponential; 0 no fog), parameters
// are (start, end, density).
struct LFog {
    std::string name;
    int32_t mode = 0;
    Vector4 color{0.0f, 0.0f, 0.0f, 0.0f};
    Vector3 parameters{0.0f, 0.0f, 0.0f};
};

class VEXA_INTERFACE IFog : public IDataSL {
public:
    virtual LFog* Handle() = 0;
};

}  // namespace Vexa
