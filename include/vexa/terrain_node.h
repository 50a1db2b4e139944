#pragma once
// The terrain node (class id 219): draws a terrain's mesh with the mesh-node
// machinery and a splatting texture set of twelve patterns, three blend maps
// and one colour map. Operations are declared in table order, after those of
// IMeshNode: sibling modules call them through the virtual table.

#include "vexa/mesh_node.h"

namespace Vexa {

class ITerrain;
class ITexture2D;

class VEXA_INTERFACE ITerrainNode : public IMeshNode {
public:
    // Borrowed; null when absent.
    virtual ITexture2D* GetColorMap() = 0;
    // Adds a reference to the new map (if any), releases the old one.
    virtual void SetColorMap(ITexture2D* texture) = 0;
    // index 0 to 2.
    virtual ITexture2D* GetBlendMap(int index) = 0;
    virtual void SetBlendMap(ITexture2D* texture, int index) = 0;
    // index 0 to 11.
    virtual ITexture2D* GetPattern(int index) = 0;
    virtual void SetPattern(ITexture2D* texture, int index) = 0;
    // Borrowed; null until a terrain arrives.
    virtual ITerrain* GetTerrain() = 0;
    // Adopts the terrain (one reference held); null detaches.
    virtual void SetTerrain(ITerrain* terrain) = 0;
};

}  // namespace Vexa
