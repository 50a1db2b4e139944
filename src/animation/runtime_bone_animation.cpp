/*
 * Drives one bone track through three states held as a member-function pointer. BlendIn raises the
 * blend factor from 0 to 1 over the blend-in time. Play moves the signed play time through the
 * clip for its cycles. BlendOut lowers the factor until it reaches 0. Advance scales dt by the
 * skeleton speed and the rate, then calls the current state function. Each state function
 * resamples the track at m_time into m_value.
 */
#include "animation/runtime_bone_animation.h"

#include <algorithm>
#include <cmath>

#include "vexa/callbacks.h"
#include "vexa/scene_nodes.h"

namespace Vexa {

namespace {

// The given value when its bit is set and it is a number, else fallback.
float Field(unsigned int flags, unsigned int bit, float value, float fallback) {
    // An unset bit and a NaN or infinite value both give the fallback, so a request can leave any
    // field out.
    return (flags & bit) != 0 && std::isfinite(value) ? value : fallback;
}

// NaN, both infinities and negatives all become 0; for example, a blend time of -0.2 gives an
// instant blend.
float NonNegative(float value) { return std::isfinite(value) && value > 0.0f ? value : 0.0f; }

float DurationOf(IBoneAnimationData* track) {
    IBoneAnimationDesc* desc = track != nullptr ? track->GetDesc() : nullptr;
    return desc != nullptr ? desc->GetDuration() : 0.0f;
}

}  // namespace

bool CRuntimeBoneAnimation::Playable(IBoneAnimationData* track) {
    const float duration = DurationOf(track);
    Keyframe first;
    // A null track has duration 0, so the short circuit keeps Sample from being called on it.
    return std::isfinite(duration) && duration > 0.0f && track->Sample(&first, 0.0f);
}

CRuntimeBoneAnimation::CRuntimeBoneAnimation(const RuntimeAnimationDesc* desc, IBoneAnimationData* track,
                                             ISkeletonNode* skeleton)
    : m_skeleton(skeleton), m_track(track) {
    RuntimeAnimationDesc given;
    if (desc != nullptr) given = *desc;
    const unsigned int flags = given.nFlags;
    m_cycles = (flags & RuntimeAnimationDesc::kCycles) != 0 ? given.nCycles : 1;
    m_rate = Field(flags, RuntimeAnimationDesc::kRate, given.fRate, 1.0f);
    m_blendIn = NonNegative(Field(flags, RuntimeAnimationDesc::kBlendIn, given.fBlendIn, 0.15f));
    m_blendOut = NonNegative(Field(flags, RuntimeAnimationDesc::kBlendOut, given.fBlendOut, 0.3f));
    m_weight = Field(flags, RuntimeAnimationDesc::kWeight, given.fWeight, 0.9f);
    if (m_track != nullptr) m_track->AddRef();
    m_duration = DurationOf(m_track);
    if (!std::isfinite(m_duration) || m_duration < 0.0f) m_duration = 0.0f;
    // No state but -1 equals this, so the SetState below installs the matching function; a
    // requested state of -1 keeps the default BlendIn function.
    m_state = -1;
    SetState((flags & RuntimeAnimationDesc::kState) != 0 ? given.nState : kBlendIn);
    // Fills m_value at time 0 before the first Advance.
    Sample();
    m_callback = given.pCallback;
    if (m_callback != nullptr) {
        m_callback->AddRef();
        m_callback->OnCreated();
    }
}

CRuntimeBoneAnimation::~CRuntimeBoneAnimation() {
    if (m_callback != nullptr) {
        // OnDestroyed is called while the reference is still held, before the follower and the
        // track are released.
        m_callback->OnDestroyed();
        SafeRelease(m_callback);
    }
    SafeRelease(m_next);
    SafeRelease(m_track);
}

const char* CRuntimeBoneAnimation::Name() {
    IBoneAnimationDesc* desc = m_track != nullptr ? m_track->GetDesc() : nullptr;
    return desc != nullptr ? desc->Name() : "";
}

void CRuntimeBoneAnimation::SetNext(IRuntimeBoneAnimation* next) {
    // A chain that comes back to this animation would never end.
    for (IRuntimeBoneAnimation* a = next; a != nullptr; a = a->GetNext())
        if (a == this) return;
    // The new follower gets its reference before the old one is released, so passing the current
    // follower again cannot drop it to zero references.
    if (next != nullptr) next->AddRef();
    SafeRelease(m_next);
    m_next = next;
}

void CRuntimeBoneAnimation::SetRate(float rate) {
    if (std::isfinite(rate)) m_rate = rate;
}

void CRuntimeBoneAnimation::SetWeight(float weight) {
    if (std::isfinite(weight)) m_weight = weight;
}

void CRuntimeBoneAnimation::SetNormalizedWeight(float weight) {
    if (std::isfinite(weight)) m_normalizedWeight = weight;
}

void CRuntimeBoneAnimation::SetState(int state) {
    if (state == m_state) return;
    m_state = state;
    if (state == kBlendOut) {
        m_stateFunction = &CRuntimeBoneAnimation::BlendOut;
        m_elapsed = 0.0f;
    } else if (state == kPlay) {
        m_stateFunction = &CRuntimeBoneAnimation::Play;
    } else {
        m_stateFunction = &CRuntimeBoneAnimation::BlendIn;
    }
}

void CRuntimeBoneAnimation::SetBlend(float value, int index) {
    if (!std::isfinite(value)) return;
    switch (index) {
        case kBlendInTime: m_blendIn = NonNegative(value); break;
        case kBlendOutTime: m_blendOut = NonNegative(value); break;
        case kBlendFactor: m_blendFactor = std::clamp(value, 0.0f, 1.0f); break;
        case kBlendWeight: m_weight = value; break;
        case kBlendNormalizedWeight: m_normalizedWeight = value; break;
        default: break;
    }
}

float CRuntimeBoneAnimation::GetBlend(int index) {
    switch (index) {
        case kBlendInTime: return m_blendIn;
        case kBlendOutTime: return m_blendOut;
        case kBlendFactor: return m_blendFactor;
        case kBlendWeight: return m_weight;
        case kBlendNormalizedWeight: return m_normalizedWeight;
        default: return 0.0f;
    }
}

bool CRuntimeBoneAnimation::Advance(float dt) {
    const float speed = m_skeleton != nullptr ? m_skeleton->GetSpeed() : 1.0f;
    float step = speed * m_rate * dt;
    // A non-finite step, such as one from an infinite dt, counts as no movement, so time and blend
    // values stay finite.
    if (!std::isfinite(step)) step = 0.0f;
    // The callback gets the time after the step; an animation that has just ended gets no update.
    const bool goesOn = (this->*m_stateFunction)(step);
    if (goesOn && m_callback != nullptr) m_callback->OnUpdate(m_time);
    return goesOn;
}

bool CRuntimeBoneAnimation::BlendIn(float step) {
    m_elapsed += step;
    // During blend-in the play time follows the elapsed time, so the clip already moves while it
    // fades in, and Play continues from this elapsed value.
    m_time = m_elapsed;
    const float progress = std::fabs(m_elapsed);
    // With blend-in 0.15 and steps totalling 0.05, the factor is 0.333; with blend-in 0 it is 1 at
    // once.
    m_blendFactor = m_blendIn > 0.0f ? std::min(progress / m_blendIn, 1.0f) : 1.0f;
    if (progress >= m_blendIn) SetState(kPlay);
    Sample();
    return true;
}

bool CRuntimeBoneAnimation::Play(float step) {
    m_blendFactor = 1.0f;
    const float next = m_elapsed + step;
    // A negative count plays for ever; 0 plays no cycle; a clip without
    // duration has nothing to play.
    const bool done = m_duration <= 0.0f || m_cycles == 0 ||
                      (m_cycles > 0 && std::fabs(next) >= m_duration * static_cast<float>(m_cycles));
    if (done) {
        SetState(kBlendOut);
        // SetState just zeroed m_elapsed, so blend-out starts with this step's size already
        // counted; m_time keeps its last value.
        m_elapsed += std::fabs(step);
    } else {
        // Wraps the play time into the clip: duration 2 and next 3.5 give 1.5. fmod keeps the
        // sign, so backward play yields negative times.
        m_time = std::fmod(next, m_duration);
        m_elapsed = next;
    }
    Sample();
    return true;
}

bool CRuntimeBoneAnimation::BlendOut(float step) {
    const float a = m_elapsed + std::fabs(step);
    // The factor follows 1 - sqrt(a / blendOut): with blendOut 0.3, a = 0.075 gives 0.5 and a =
    // 0.3 gives 0. A blendOut of 0 ends the animation on its first step.
    const float factor = m_blendOut > 0.0f ? 1.0f - std::sqrt(a / m_blendOut) : 0.0f;
    m_blendFactor = std::max(factor, 0.0f);
    Sample();
    // The animation ends after one last sample, and a is not stored.
    if (m_blendFactor <= 0.0f) return false;
    m_elapsed = a;
    return true;
}

void CRuntimeBoneAnimation::Sample() {
    if (m_track != nullptr) m_track->Sample(&m_value, m_time);
}

}  // namespace Vexa
