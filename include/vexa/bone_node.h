#pragma once
// Bone nodes: the scene nodes of a skeleton. A bone keeps the runtime
// animations that play on it, samples them once per update into its pose
// matrix and builds its node matrix from its parent's, the pose (or rest)
// matrix and its local matrix. Operations are declared in table order.

#include "vexa/bone_animation.h"
#include "vexa/node.h"

namespace Vexa {

class ISkeletonNode;

// What a skeleton hands each bone when it plays a clip: a copy of the
// script's request, the bone's track and the skeleton. Besides the bits of
// RuntimeAnimationDesc, nFlags has kApplyToRunning (apply the given fields
// also to an animation of the same track that is already running) and
// kNeverStart (never start a new runtime animation).
struct BoneAnimationRequest {
    static constexpr unsigned int kApplyToRunning = 128;
    static constexpr unsigned int kNeverStart = 256;

    RuntimeAnimationDesc desc;
    IBoneAnimationData* track = nullptr;  // borrowed
    ISkeletonNode* skeleton = nullptr;    // borrowed
};

class VEXA_INTERFACE IBoneNode : public INode3D {
public:
    // The bone's names from below its skeleton down to itself, joined by
    // "/" (borrowed).
    virtual const char* GetBonePath() = 0;
    virtual void SetPoseMatrix(const MatriX4* m) = 0;
    virtual void SetRestMatrix(const MatriX4* m) = 0;
    virtual MatriX4* GetPoseMatrix(MatriX4* out) = 0;
    virtual MatriX4* GetRestMatrix(MatriX4* out) = 0;
    // Ends every runtime animation; true.
    virtual bool StopAnimations() = 0;
    // The bone's own list (borrowed), or null for a bone that never animates.
    virtual RuntimeAnimationList* GetRuntimeAnimation() = 0;
    // StopAnimations, then AddAnimation.
    virtual bool StartAnimation(BoneAnimationRequest* request) = 0;
    // Mixes the request's track in, sending the other running tracks to
    // blend-out.
    virtual bool AddAnimation(BoneAnimationRequest* request) = 0;
};

}  // namespace Vexa
