#pragma once
// Node interfaces that organise a scene: the scene root of a loaded scene
// with its skeletons, and the environment root that collects each frame's
// lights and fogs.

#include <vector>

#include "vexa/lighting.h"
#include "vexa/node.h"

namespace Vexa {

class ISkeletonNode;

using SkeletonList = std::vector<ISkeletonNode*>;
using RuntimeLightList = std::vector<IRuntimeLight*>;
using FogList = std::vector<IFog*>;

class VEXA_INTERFACE ISceneNode : public INode3D {
public:
    // The skeleton list itself (borrowed).
    virtual SkeletonList* GetSkeletons() = 0;
};

class VEXA_INTERFACE ISkeletonNode : public ISceneNode {};

class VEXA_INTERFACE IEnvironmentNode : public INode3D {
public:
    // Each adds a reference and returns the new size of its list.
    virtual int AddLight(IRuntimeLight* light) = 0;
    virtual RuntimeLightList* GetLights() = 0;
    virtual int AddFog(IFog* fog) = 0;
    virtual FogList* GetFogs() = 0;
};

}  // namespace Vexa
