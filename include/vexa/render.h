#pragma once
// The objects the device module hands out or makes by class id: vertex
// buffers, materials, textures, shader programs, geometry objects (one draw
// of a material with bound vertex buffers) and render queues. Operations are
// declared in table order; the device module implements them, the main
// module calls them.

#include <cstddef>
#include <cstdint>

#include "vexa/data_sl.h"
#include "vexa/interfaces.h"
#include "vexa/math/matrix4.h"
#include "vexa/math/vector3.h"
#include "vexa/math/vector4.h"
#include "vexa/unknown.h"

namespace Vexa {

struct MaterialDescription;

// Element types (graphics-library enumerants) and usages of vertex buffers.
namespace BufferType {
constexpr int Byte = 5120;
constexpr int UnsignedByte = 5121;
constexpr int Short = 5122;
constexpr int UnsignedShort = 5123;
constexpr int Float = 5126;
}  // namespace BufferType
namespace BufferUsage {
constexpr int Memory = 0;         // engine memory, no device buffer
constexpr int StaticDraw = 35044;
constexpr int DynamicDraw = 35048;
}  // namespace BufferUsage

// Stream semantics: the slot a buffer is bound to in a geometry object.
namespace Semantic {
constexpr int Positions = 0;
constexpr int Normals = 1;
constexpr int Indices = 2;
constexpr int Colors = 7;
constexpr int TexCoords = 8;
constexpr int Tangents = 9;
}  // namespace Semantic

// What a vertex buffer holds and where.
struct VertexBufferDesc {
    int32_t reserved = 0;
    void* base = nullptr;
    int32_t type = 0;
    uint8_t elementSize = 0;
    uint16_t components = 0;
    int32_t count = 0;
    void* data = nullptr;
};

class VEXA_INTERFACE IVertexBuffer : public IDataSL {
public:
    virtual const VertexBufferDesc* GetDesc() = 0;
    // False for an unknown element type.
    virtual bool Init(int type, int components, int count, int usage, const void* data) = 0;
    virtual int GetType() = 0;
    virtual int GetComponents() = 0;
    // Bytes of one component (1, 2 or 4); an element is GetComponents() of them.
    virtual int GetElementSize() = 0;
    virtual int GetCount() = 0;
    virtual int GetByteSize() = 0;
    virtual void* GetBase() = 0;
    virtual void SetBase(void* base) = 0;
    virtual void SetCount(int count) = 0;
    virtual void Reserved1() = 0;
    virtual void Reserved2() = 0;
    virtual void Reserved3() = 0;
    // The data address while locked.
    virtual void* Lock() = 0;
    virtual void Unlock() = 0;
    virtual bool Reserved4() = 0;
};

class VEXA_INTERFACE ITexture : public IUnknow {
public:
    virtual void Bind() = 0;
    // A texture parameter, e.g. (10242, 33071): clamp the s coordinate.
    virtual void SetParameter(int name, int value) = 0;
    virtual bool SaveToFile(const char* path) = 0;
    virtual const char* Name() = 0;
    virtual void GetSize(int* width, int* height) = 0;
};

class VEXA_INTERFACE ITexture2D : public ITexture {};

class VEXA_INTERFACE IMaterial : public IUnknow {
public:
    // Makes the material current for the next draws.
    virtual void MakeCurrent() = 0;
    virtual const char* Name() = 0;
    // The material's description: colours, flags and five texture stages.
    virtual MaterialDescription* GetDescription() = 0;
    // The texture of a stage (0 to 4); the material keeps a reference.
    virtual void SetTexture(int stage, ITexture* texture) = 0;
};

class VEXA_INTERFACE IProgram : public IUnknow {
public:
    virtual void Use() = 0;
    virtual void SetFloat(const char* name, float value) = 0;
    virtual void SetVector(const char* name, const Vector4* value, int count) = 0;
    // The location of the program's vertex attribute name; -1 without one.
    virtual int GetAttributeLocation(const char* name) = 0;
    // The mat4 array uniform name from the elements of matrices (16 floats
    // each, a matrix stored column by column as MatriX4 is): as many as the
    // buffer holds and the array has room for.
    virtual void SetMatrices(const char* name, IVertexBuffer* matrices) = 0;
};

// One draw of a material with its bound vertex buffers (class id 1017).
class VEXA_INTERFACE IGeometryObject : public IUnknow {
public:
    virtual void SetMaterial(IMaterial* material) = 0;
    virtual void Bind(IVertexBuffer* buffer, int semantic, int channel) = 0;
    // Borrowed; null when nothing is bound there.
    virtual IVertexBuffer* GetBuffer(int semantic, int channel) = 0;
    // A new geometry object (one reference) drawing the same buffers.
    virtual IGeometryObject* Copy() = 0;
    // Extra matrices 1 to 3 (skinning palettes, texture transforms).
    virtual void SetMatrix(const MatriX4* m, int index) = 0;
    virtual void SetWorldMatrix(const MatriX4* m) = 0;
    virtual void SetFlags(int flags) = 0;
};

// The drawing list of one drawable node (class id 1002).
class VEXA_INTERFACE IRenderQueue : public IUnknow {
public:
    // The node is to be drawn this frame (called from its Cull).
    virtual void Submit(INode3D* node) = 0;
    // The node's drawing data changed: drop what was prepared for it.
    virtual void Reload(INode3D* node) = 0;
    // A geometry projector to apply to what this queue draws.
    virtual void AddProjector(IUnknow* projector) = 0;
    // A texture the queue renders (2: the scene behind water); borrowed.
    virtual ITexture* GetTexture(int which) = 0;
};

// The light record the device reads (filled by a run-time light).
struct DeviceLight {
    int32_t kind = 0;           // 1 omni, 0 directional, 2 spot
    Vector3 position;           // a directional light's direction
    float w = 0.0f;             // 1 for positional lights
    Vector4 ambient;
    Vector4 diffuse;
    Vector4 specular;
    Vector3 spotDirection;
    float spotExponent = 0.0f;
    float spotCutoff = 0.0f;
    float attenuation[2] = {0.0f, 0.0f};
    float scissor[4] = {0.0f, 0.0f, 0.0f, 0.0f};  // x, y, width, height in viewport units
    uint8_t scissorValid = 0;
    uint8_t padding[3] = {0, 0, 0};
};
static_assert(sizeof(DeviceLight) == 116);

}  // namespace Vexa
