#pragma once
// The terrain renderer (class id 223, made by the device module with the
// core as creation argument): draws terrain nodes with the splatting
// program, twelve pattern textures weighted by the four channels of three
// blend maps, times the colour map, lit by the frame's lights and fogged by
// its fog. A terrain node makes one at construction and keeps one
// reference. Operations are declared in table order.

#include "vexa/math/matrix4.h"
#include "vexa/unknown.h"

namespace Vexa {

class IMaterial;
class ITerrainNode;

class VEXA_INTERFACE ITerrainRenderer : public IUnknow {
public:
    // The node is to be drawn this frame (called from its Cull; mode 0).
    // Borrowed: the node takes itself back with Drop before it ends.
    virtual void Add(ITerrainNode* node, int mode) = 0;
    // Forgets the node (its drawing data changed, or it ends).
    virtual void Drop(ITerrainNode* node, int mode) = 0;
    // The material the terrain mesh's subsets are named after (borrowed);
    // null while no device can give one.
    virtual IMaterial* GetMaterial() = 0;
    // The transform of texture lookups over the terrain, before the bias.
    virtual const MatriX4* GetTransform() = 0;
    // Draws a node added this frame in its pass; false when the node was
    // not added or nothing could draw it (no device or no program).
    virtual bool Render(ITerrainNode* node, int pass) = 0;
};

}  // namespace Vexa
