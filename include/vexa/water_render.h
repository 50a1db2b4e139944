#pragma once
// What a water node asks of the device module: the water renderer (class id
// 222) draws the water nodes culled in this frame, the reflection renderer
// (class id 1020) renders the scene mirrored in a node's water plane into a
// texture and hands it to the node, and the scene texture source (class id
// 1021) gives the picture of the scene drawn behind the water. Operations
// are declared in table order.

#include "vexa/unknown.h"

namespace Vexa {

class INode3D;
class ITexture;
class IWaterNode;

class VEXA_INTERFACE IWaterRenderer : public IUnknow {
public:
    // The node is to be drawn this frame (from its Cull); mode 0.
    virtual void Add(INode3D* node, int mode) = 0;
    // The node's drawing data changed or it goes: forget it.
    virtual void Remove(INode3D* node) = 0;
};

class VEXA_INTERFACE IReflectionRenderer : public IUnknow {
public:
    // The node, culled in with its reflection flag set, wants the scene
    // mirrored in its water plane before the frame draws; the renderer hands
    // the texture to its SetReflectionTexture.
    virtual void Reflect(IWaterNode* node) = 0;
};

class VEXA_INTERFACE ISceneTextureSource : public IUnknow {
public:
    // The scene drawn so far in this frame, the size of the viewport
    // (borrowed); null without a device that can draw.
    virtual ITexture* GetTexture() = 0;
};

}  // namespace Vexa
