#pragma once
// CRuntimeBoneAnimation: one clip's track playing on one bone. Blends in,
// plays its cycles and blends out; each Advance samples the track into the
// current value. The bone that made it holds it in its list (one
// reference); it holds one reference to its track, to its follower and to
// the request's animation callback, and a plain pointer to the skeleton
// that started it (the skeleton outlives its bones' animations).

#include "vexa/bone_animation.h"
#include "vexa/counted.h"

namespace Vexa {

class CRuntimeBoneAnimation final : public Counted<IRuntimeBoneAnimation> {
public:
    // The fields of desc that its flags give, defaults for the others
    // (non-finite numbers take their default too); negative blend times
    // become 0. Starts in desc's state with time, elapsed time and blend
    // factor 0. desc may be null (every field its default).
    CRuntimeBoneAnimation(const RuntimeAnimationDesc* desc, IBoneAnimationData* track, ISkeletonNode* skeleton);
    ~CRuntimeBoneAnimation() override;
    CRuntimeBoneAnimation(const CRuntimeBoneAnimation&) = delete;
    CRuntimeBoneAnimation& operator=(const CRuntimeBoneAnimation&) = delete;

    // Whether a track can be played: it has keys and a positive duration.
    static bool Playable(IBoneAnimationData* track);

    const char* Name() override;
    void SetNext(IRuntimeBoneAnimation* next) override;
    IRuntimeBoneAnimation* GetNext() override { return m_next; }
    IBoneAnimationData* GetData() override { return m_track; }
    ISkeletonNode* GetSkeleton() override { return m_skeleton; }
    void SetRate(float rate) override;
    void SetCycles(int cycles) override { m_cycles = cycles; }
    void SetWeight(float weight) override;
    void SetState(int state) override;
    void SetBlend(float value, int index) override;
    float GetTime() override { return m_time; }
    float GetRate() override { return m_rate; }
    int GetCycles() override { return m_cycles; }
    float GetWeight() override { return m_weight; }
    int GetState() override { return m_state; }
    float GetBlend(int index) override;
    void SetNormalizedWeight(float weight) override;
    float GetNormalizedWeight() override { return m_normalizedWeight; }
    float GetEffectiveWeight() override { return m_normalizedWeight * m_blendFactor; }
    bool Advance(float dt) override;
    const Keyframe* GetValue() override { return &m_value; }

    float Elapsed() const { return m_elapsed; }

private:
    // The state functions: each moves on by step and answers whether the
    // animation goes on. Blending measures its progress by the size of the
    // step, so that an animation played backwards blends like one played
    // forwards; the play time moves by the signed step.
    bool BlendIn(float step);
    bool Play(float step);
    bool BlendOut(float step);
    void Sample();

    ISkeletonNode* m_skeleton;                 // borrowed
    IAnimationCallback* m_callback = nullptr;  // one reference
    bool (CRuntimeBoneAnimation::*m_stateFunction)(float) = &CRuntimeBoneAnimation::BlendIn;
    IBoneAnimationData* m_track;               // one reference
    IRuntimeBoneAnimation* m_next = nullptr;   // one reference
    int m_cycles = 1;
    int m_state = -1;
    float m_time = 0.0f;
    float m_duration = 0.0f;
    float m_rate = 1.0f;
    float m_blendIn = 0.15f;
    float m_blendOut = 0.3f;
    float m_blendFactor = 0.0f;
    float m_weight = 0.9f;
    float m_normalizedWeight = 1.0f;
    Keyframe m_value;
    float m_elapsed = 0.0f;
};

}  // namespace Vexa
