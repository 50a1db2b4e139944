#pragma once
// Lights and fog. Light nodes hand their run-time light, fog nodes their fog,
// to the environment root each frame; the device module applies them to the
// frame it draws.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "vexa/data_sl.h"
#include "vexa/math/matrix4.h"
#include "vexa/math/vector2.h"
#include "vexa/math/vector3.h"
#include "vexa/math/vector4.h"
#include "vexa/node.h"
#include "vexa/render.h"
#include "vexa/unknown.h"

namespace Vexa {

class ILight;

// A light as it is stored with its node. Colours, kind, spot and range go to
// the device; the reserved fields, the keys, the extra value and the label
// are kept and saved as they are.
struct LLight {
    enum Kind : int32_t { kOmni = 0, kDirectional = 1, kSpot = 2 };
    enum ListMode : int32_t { kIncludeList = 1 };  // otherwise the names are excluded

    std::string name;
    Vector4 ambient{0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 diffuse{0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 specular{0.0f, 0.0f, 0.0f, 0.0f};
    float spotExponent = 0.0f;
    float spotCutoff = 0.0f;
    float reserved[3] = {0.0f, 0.0f, 0.0f};
    uint32_t reservedWord = 0;
    int32_t kind = kOmni;
    uint8_t reservedByte = 0;
    uint8_t option = 0;
    uint8_t reservedBytes[2] = {0, 0};
    Vector3 target{0.0f, 0.0f, 0.0f};
    uint8_t scissor = 0;  // nonzero: the node computes the light's screen rectangle
    uint8_t scissorSpare[3] = {0, 0, 0};
    Vector3 range{0.0f, 0.0f, 0.0f};  // y: reach, z: where attenuation starts
    std::vector<std::array<uint8_t, 32>> keys;
    Vector4 extra{0.0f, 0.0f, 0.0f, 0.0f};
    int32_t listMode = 0;
    std::vector<std::string> names;
    std::string label;
};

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

// A stored light description. Operations in table order.
class VEXA_INTERFACE ILight : public IDataSL {
public:
    virtual LLight* Handle() = 0;
    virtual int GetKind() = 0;
    virtual void SetKind(int kind) = 0;
    virtual bool GetOption() = 0;
    // Include list: name is on it. Exclude list: name is not on it. Names
    // compare exactly.
    virtual bool AffectsNode(const char* name) = 0;
};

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

// The lights of a frame the device draws with: in list order, the first
// kMaxDeviceLights that have a device record; visit(slot, light, record) is
// called for each, slot counting from 0. The device places them in its light
// slots this way and nodes that switch single lights find them the same way.
constexpr int kMaxDeviceLights = 8;
template <class List, class Visit>
void ForEachDeviceLight(const List& lights, Visit&& visit) {
    int slot = 0;
    for (IRuntimeLight* light : lights) {
        if (slot == kMaxDeviceLights) break;
        const DeviceLight* record = light != nullptr ? light->BuildDesc() : nullptr;
        if (record != nullptr) visit(slot++, light, record);
    }
}

// A node that owns a light and its run-time copy.
class VEXA_INTERFACE ILightNode : public INode3D {
public:
    virtual IRuntimeLight* GetRuntimeLight() = 0;
};

// A node that owns a fog.
class VEXA_INTERFACE IFogNode : public INode3D {
public:
    virtual IFog* GetFog() = 0;  // no reference added
};

}  // namespace Vexa
