#pragma once
// Node interfaces that organise a scene: the scene root of a loaded scene
// with its skeletons, the skeleton node that owns a character's animation
// clips, and the environment root that collects each frame's lights and
// fogs. Operations are declared in table order: sibling modules call them
// through the virtual table.

#include <vector>

#include "vexa/lighting.h"
#include "vexa/node.h"

namespace Vexa {

class ISkeletonNode;
struct RuntimeAnimationDesc;

using SkeletonList = std::vector<ISkeletonNode*>;
using BoneAnimationList = std::vector<IBoneAnimation*>;
using RuntimeLightList = std::vector<IRuntimeLight*>;
using FogList = std::vector<IFog*>;

class VEXA_INTERFACE ISceneNode : public INode3D {
public:
    // The skeleton list itself (borrowed).
    virtual SkeletonList* GetSkeletons() = 0;
};

// A skeleton lists itself as its only skeleton. It owns the clips it has
// loaded and plays them by handing each track to the bone of the same name.
class VEXA_INTERFACE ISkeletonNode : public ISceneNode {
public:
    // Clamped to [-3, 3].
    virtual void SetSpeed(float speed) = 0;
    virtual float GetSpeed() = 0;
    // The number of loaded clips named name; up to capacity of them go to
    // out (borrowed).
    virtual int FindAnimations(IBoneAnimation** out, int capacity, const char* name) = 0;
    // With null out, the number of indexed clip names; otherwise copies the
    // index-th name and answers 1, or -1 past the end.
    virtual int GetAnimationName(char* out, int reserved, int index) = 0;
    // The loaded clips, one reference held on each (borrowed list).
    virtual BoneAnimationList* GetAnimation() = 0;
    // Plays the clip alone, with the default request.
    virtual void SetAnimation(IBoneAnimation* animation) = 0;
    virtual bool PlayAnimation(const char* name) = 0;
    // Mixes the clip of that name in, loading it when it is only indexed.
    virtual bool MixAnimation(const char* name, RuntimeAnimationDesc* desc) = 0;
    // Mixes the clip in with the request (copied).
    virtual void MixAnimation(IBoneAnimation* animation, RuntimeAnimationDesc* desc) = 0;
    virtual I3Device* GetDevice() = 0;
    // Finds the clip files of the named set beside source.
    virtual void ScanAnimationFiles(IFile* source, const char* setName) = 0;
    // Indexes the scanned files by clip name.
    virtual int BuildAnimationIndex() = 0;
};

class VEXA_INTERFACE IEnvironmentNode : public INode3D {
public:
    // Each adds a reference and returns the new size of its list.
    virtual int AddLight(IRuntimeLight* light) = 0;
    virtual RuntimeLightList* GetLights() = 0;
    virtual int AddFog(IFog* fog) = 0;
    virtual FogList* GetFogs() = 0;
};

}  // namespace Vexa
