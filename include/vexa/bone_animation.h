#pragma once
// Bone animation clips (class id 25): a description (name, rate, duration)
// and one keyframe track per bone. Clips are shared data, loaded as
// animation resources; skeletons play them by handing each track to the
// bone of the same name.

#include <string>
#include <vector>

#include "vexa/data_sl.h"
#include "vexa/math/matrix4.h"
#include "vexa/math/transform.h"
#include "vexa/unknown.h"

namespace Vexa {

class IAnimationCallback;
class IBoneAnimationData;
class ISkeletonNode;

// A keyframe is a decomposed transform (rotation, translation, scale: 40
// bytes, stored raw).
using Keyframe = Transform;

// The numeric part of a clip description, in memory order.
struct BoneAnimationTiming {
    float duration = 0.0f;  // seconds
    int32_t rate = 0;
};

class VEXA_INTERFACE IBoneAnimationDesc : public IDataSL {
public:
    // The description's numbers (borrowed, live as long as the description).
    virtual BoneAnimationTiming* Timing() = 0;
    // The integer rate as a float.
    virtual float GetRate() = 0;
    virtual float GetDuration() = 0;
};

class VEXA_INTERFACE IBoneAnimationData : public IDataSL {
public:
    // The bone name of the track (borrowed).
    virtual std::string* BoneName() = 0;
    virtual IBoneAnimationDesc* GetDesc() = 0;
    // Distance / duration.
    virtual float GetSpeed() = 0;
    // The length of the (x, y) part of the translation from the first key
    // to the last.
    virtual float GetDistance() = 0;
    // The keyframe at time seconds, interpolated between the two nearest
    // keys (translation and scale linearly, rotation spherically); the
    // keys wrap around after the last. False, leaving out alone, for a
    // track without keys, a clip without duration or a time that is no
    // number.
    virtual bool Sample(Keyframe* out, float time) = 0;
};

using BoneTrackList = std::vector<IBoneAnimationData*>;

class VEXA_INTERFACE IBoneAnimation : public IDataSL {
public:
    // The description (borrowed).
    virtual IBoneAnimationDesc* GetDesc() = 0;
    // The tracks, one reference held on each by the clip (borrowed).
    virtual BoneTrackList* GetTracks() = 0;
};

// A playback request of a clip on a skeleton (script-visible as
// RuntimeAnimationDesc). nFlags tells which fields are given; a field whose
// bit is clear takes its default when the runtime animation is made:
//   bit 1 nCycles (1; -1 plays for ever), bit 2 fRate (1.0),
//   bit 4 fBlendIn (0.15), bit 8 fBlendOut (0.3), bit 16 fWeight (0.9),
//   bit 32 nState (0).
// A plain record, copied as it is: the callback pointer is borrowed, and a
// copy that is kept beyond the call adds its own reference.
struct RuntimeAnimationDesc {
    // Bits of nFlags.
    static constexpr unsigned int kCycles = 1;
    static constexpr unsigned int kRate = 2;
    static constexpr unsigned int kBlendIn = 4;
    static constexpr unsigned int kBlendOut = 8;
    static constexpr unsigned int kWeight = 16;
    static constexpr unsigned int kState = 32;

    int nCycles = 0;
    float fRate = 0.0f;
    float fBlendIn = 0.0f;
    float fBlendOut = 0.0f;
    float fWeight = 0.0f;
    int nState = 0;
    IAnimationCallback* pCallback = nullptr;
    unsigned int nFlags = 0;
};

// The playback state of one clip's track on one bone: time, cycles, rate,
// blend-in, blend-out, weight, state and callback. Made by a bone when a
// skeleton plays a clip (one reference for the bone's list); the bone
// advances it every update and blends its value with the bone's other
// running animations.
class VEXA_INTERFACE IRuntimeBoneAnimation : public IUnknow {
public:
    // Runtime states.
    static constexpr int kBlendIn = 0;
    static constexpr int kBlendOut = 1;
    static constexpr int kPlay = 2;
    // Indices of SetBlend and GetBlend.
    static constexpr int kBlendInTime = 0;
    static constexpr int kBlendOutTime = 1;
    static constexpr int kBlendFactor = 2;
    static constexpr int kBlendWeight = 3;
    static constexpr int kBlendNormalizedWeight = 4;

    // The clip's name (borrowed).
    virtual const char* Name() = 0;
    // The animation that takes this one's place when it ends: adds a
    // reference to next, releases the old one.
    virtual void SetNext(IRuntimeBoneAnimation* next) = 0;
    virtual IRuntimeBoneAnimation* GetNext() = 0;
    // The track (borrowed).
    virtual IBoneAnimationData* GetData() = 0;
    // The skeleton that started it (borrowed, may be null).
    virtual ISkeletonNode* GetSkeleton() = 0;
    virtual void SetRate(float rate) = 0;
    virtual void SetCycles(int cycles) = 0;
    virtual void SetWeight(float weight) = 0;
    // 1 blend-out, 2 play, any other blend-in; nothing when s is current.
    virtual void SetState(int state) = 0;
    virtual void SetBlend(float value, int index) = 0;
    virtual float GetTime() = 0;
    virtual float GetRate() = 0;
    virtual int GetCycles() = 0;
    virtual float GetWeight() = 0;
    virtual int GetState() = 0;
    virtual float GetBlend(int index) = 0;
    virtual void SetNormalizedWeight(float weight) = 0;
    virtual float GetNormalizedWeight() = 0;
    // Normalised weight times blend factor.
    virtual float GetEffectiveWeight() = 0;
    // Moves the animation on by dt seconds (times the skeleton's speed and
    // the rate) and samples the track; false once it has blended out.
    virtual bool Advance(float dt) = 0;
    // The value sampled by the last Advance (borrowed).
    virtual const Keyframe* GetValue() = 0;
};

using RuntimeAnimationList = std::vector<IRuntimeBoneAnimation*>;

}  // namespace Vexa
