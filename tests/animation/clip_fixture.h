#pragma once
// Small clips for the animation tests: keys along x, one track per bone.

#include <initializer_list>
#include <string>

#include "animation/bone_animation.h"

namespace Vexa::TestKit {

inline Keyframe KeyAt(float x, float y = 0.0f, float z = 0.0f) {
    Keyframe key;
    key.position = Vector3(x, y, z);
    return key;
}

// A clip named name lasting duration seconds with one track per bone, each
// track's keys at the given x positions (no rotation, unit scale).
inline CBoneAnimation* NewClip(const char* name, float duration, std::initializer_list<const char*> bones,
                               std::initializer_list<float> xs) {
    auto* clip = new CBoneAnimation();
    auto* desc = static_cast<CBoneAnimationDesc*>(clip->GetDesc());
    desc->SetName(name);
    desc->Timing()->rate = 30;
    desc->Timing()->duration = duration;
    for (const char* bone : bones) {
        CBoneAnimationData* track = clip->AddTrack();
        track->SetBone(bone);
        for (float x : xs) track->Keys().push_back(KeyAt(x));
        track->MeasureKeys();
    }
    return clip;
}

}  // namespace Vexa::TestKit
