#pragma once
// Projectors cast a texture onto the geometry of mesh nodes. The projector
// node (class id 214) serves one target mesh node; the decal (class id 233)
// keeps one projector per mesh node its box covers. A geometry projector
// (class id 1022, made by the device module) applies the texture to one
// geometry object of the target when the frame draws. Operations are
// declared in table order.

#include "vexa/math/matrix4.h"
#include "vexa/math/vector4.h"
#include "vexa/node.h"

namespace Vexa {

class IGeometryObject;
class ITexture2D;

class VEXA_INTERFACE IProjectorNode : public INode3D {
public:
    // 0 box (orthographic), 1 frustum (perspective).
    virtual int GetMode() = 0;
    virtual void SetMode(int mode) = 0;
    // The bias from the projection's -1..1 to texture 0..1 in mode 1, the
    // identity otherwise, in *out.
    virtual void GetBiasMatrix(MatriX4* out) = 0;
    // World point to projector space (the unit box in mode 0, clip space
    // in mode 1), in *out.
    virtual void GetProjectionMatrix(MatriX4* out) = 0;
    // Keeps the texture (one reference) and clamps it at its edges; true.
    virtual bool SetTexture(ITexture2D* texture) = 0;
    // Degrees, mode 1.
    virtual void SetFov(float degrees) = 0;
    virtual float GetFov() = 0;
    // Width over height, mode 1; 0 takes the device viewport's.
    virtual void SetAspect(float aspect) = 0;
    virtual float GetAspect() = 0;
    // The mesh node whose geometry receives the texture; null clears. True.
    virtual bool SetTarget(IMeshNode* node) = 0;
};

// Applies a projected texture to one geometry object when the frame draws
// (class id 1022). The projector node fills it every frame it is culled in.
class VEXA_INTERFACE IGeometryProjector : public IUnknow {
public:
    // The geometry to draw again with the texture (one reference held).
    virtual void SetGeometry(IGeometryObject* geometry) = 0;
    // From the eye space of the frame to the target's object space.
    virtual void SetEyeToObject(const MatriX4* m) = 0;
    // From the target's object space to projector space.
    virtual void SetObjectToProjector(const MatriX4* m) = 0;
    // From projector space to texture coordinates.
    virtual void SetBias(const MatriX4* m) = 0;
    // One reference held; null projects nothing.
    virtual void SetTexture(ITexture2D* texture) = 0;
    // Multiplies the texture.
    virtual void SetColor(const Vector4* color) = 0;
    // ProjectorFlags.
    virtual void SetFlags(int flags) = 0;
};

// Flags of a geometry projector (the low 16 bits of the projector node's
// flag word).
namespace ProjectorFlags {
// Blends by the texture's alpha; without it the texture multiplies what
// is drawn (a shadow or light map).
constexpr int AlphaBlend = 128;
// Only faces turned towards the projector receive the texture.
constexpr int FrontFacesOnly = 256;
}  // namespace ProjectorFlags

}  // namespace Vexa
