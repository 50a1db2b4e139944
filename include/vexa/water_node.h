#pragma once
// The water node (class id 221): draws a water surface, a terrain loaded
// through the resource system, with a shared water shader. Operations are
// declared in table order, after those of IMeshNode: sibling modules call
// them through the virtual table.

#include "vexa/math/vector4.h"
#include "vexa/mesh_node.h"

namespace Vexa {

class IMaterial;
class ITerrain;
class ITexture;

class VEXA_INTERFACE IWaterNode : public IMeshNode {
public:
    // The plane through the node's position whose normal is the third axis
    // of the node's rotation: (n, -n . position), in out, which is returned.
    virtual Vector4* GetWaterPlane(Vector4* out) = 0;
    // Borrowed; null when absent.
    virtual IMaterial* GetMaterial() = 0;
    // Each adds a reference to the new object, then releases the old one.
    virtual void SetMaterial(IMaterial* material) = 0;
    virtual void SetReflectionTexture(ITexture* texture) = 0;
    // Adopts the surface (one reference held); null detaches.
    virtual void SetSurface(ITerrain* terrain) = 0;
};

}  // namespace Vexa
