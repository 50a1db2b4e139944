// Animation clip files, read the way the resource factory reads them; every
// track of a clip that loads is sampled as playing it would, at the start,
// inside, at the end and past the end of the clip.

#include "animation/bone_animation.h"
#include "fuzz_session.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    Vexa::Fuzz::LoadAndSave<Vexa::CBoneAnimation>(data, size, [](Vexa::CBoneAnimation* clip) {
        const float duration = clip->GetDesc()->GetDuration();
        for (Vexa::IBoneAnimationData* track : *clip->GetTracks()) {
            Vexa::Keyframe key;
            for (float time : {0.0f, duration * 0.37f, duration, duration * 2.0f + 1.0f}) track->Sample(&key, time);
        }
    });
    return 0;
}
