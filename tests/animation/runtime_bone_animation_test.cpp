// Runtime animations: the fields a request gives or leaves to defaults, the
// blend-in, play and blend-out states step by step, cycles and rates
// (including the values that used to divide by zero or take a root of a
// negative number), the skeleton's speed, followers and callbacks.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "animation/clip_fixture.h"
#include "animation/runtime_bone_animation.h"
#include "animation/skeleton_node.h"
#include "vexa/callbacks.h"
#include "vexa/counted.h"

namespace Vexa {
namespace {

using TestKit::NewClip;

// Counts what a runtime animation tells its callback.
class CountingCallback final : public Counted<IAnimationCallback> {
public:
    // Counts calls only; the callback test expects one OnDestroyed when the animation's last
    // reference is released, and one OnCreated already made by the time construction returns.
    void OnDestroyed() override { ++destroyed; }
    void OnCreated() override { ++created; }
    // Keeps the time it is given; after two steps of 0.05 from a fresh animation the test expects
    // 0.1, the time after the step rather than before it.
    int OnUpdate(float time) override {
        ++updates;
        lastTime = time;
        return 0;
    }
    int created = 0, destroyed = 0, updates = 0;
    // Stays at -1 until the first OnUpdate, so a value of 0 or more shows that an update was
    // heard.
    float lastTime = -1.0f;
};

class RuntimeAnimationTest : public testing::Test {
protected:
    // Keys at x = 0 and x = 10 over a 1-second clip, so a sample at time t reads x = 10t, e.g.
    // 0.65 s gives 6.5; the tests below check positions with this line.
    void SetUp() override { m_clip = NewClip("walk", 1.0f, {"hip"}, {0.0f, 10.0f}); }
    void TearDown() override { m_clip->Release(); }

    IBoneAnimationData* Track() { return m_clip->GetTracks()->front(); }
    // The caller owns the returned animation and must Release it; with no skeleton a step is
    // applied unscaled, so Advance(0.05) moves the time by 0.05.
    CRuntimeBoneAnimation* Make(const RuntimeAnimationDesc& desc, ISkeletonNode* skeleton = nullptr) {
        return new CRuntimeBoneAnimation(&desc, Track(), skeleton);
    }
    // Only the fields whose bit is in flags count; the rest of the desc keeps its default values
    // and the animation ignores them.
    static RuntimeAnimationDesc Given(unsigned int flags) {
        RuntimeAnimationDesc desc;
        desc.nFlags = flags;
        return desc;
    }

    CBoneAnimation* m_clip = nullptr;
};

TEST_F(RuntimeAnimationTest, FieldsTakeTheRequestWhereItsBitIsSetAndTheDefaultElsewhere) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        RuntimeAnimationDesc desc;
        int cycles, state;
        float rate, blendIn, blendOut, weight;
    };
    // Aggregate order is cycles, rate, blend-in, blend-out, weight, state, callback, flags; 63
    // sets the six lowest bits, one for each field from cycles to state.
    RuntimeAnimationDesc all{3, 2.0f, 0.5f, 0.7f, 0.4f, 2, nullptr, 63};
    RuntimeAnimationDesc none = all;
    none.nFlags = 0;
    // Bits 4 and 8 select the two blend times, and the notNumbers case adds 2 for rate and 16 for
    // weight: a negative blend time is clamped to 0, while a NaN falls back to the default.
    RuntimeAnimationDesc negative{1, 1.0f, -1.0f, -2.0f, 1.0f, 0, nullptr, 4 | 8};
    RuntimeAnimationDesc notNumbers{1, nan, nan, nan, nan, 0, nullptr, 2 | 4 | 8 | 16};
    const Case cases[] = {
        {"every bit", all, 3, 2, 2.0f, 0.5f, 0.7f, 0.4f},
        {"no bit", none, 1, 0, 1.0f, 0.15f, 0.3f, 0.9f},
        {"negative blend times", negative, 1, 0, 1.0f, 0.0f, 0.0f, 0.9f},
        {"numbers that are none", notNumbers, 1, 0, 1.0f, 0.15f, 0.3f, 0.9f},
    };
    for (const Case& c : cases) {
        CRuntimeBoneAnimation* a = Make(c.desc);
        EXPECT_EQ(a->GetCycles(), c.cycles) << c.what;
        EXPECT_EQ(a->GetState(), c.state) << c.what;
        EXPECT_FLOAT_EQ(a->GetRate(), c.rate) << c.what;
        EXPECT_FLOAT_EQ(a->GetBlend(IRuntimeBoneAnimation::kBlendInTime), c.blendIn) << c.what;
        EXPECT_FLOAT_EQ(a->GetBlend(IRuntimeBoneAnimation::kBlendOutTime), c.blendOut) << c.what;
        EXPECT_FLOAT_EQ(a->GetWeight(), c.weight) << c.what;
        EXPECT_FLOAT_EQ(a->GetTime(), 0.0f) << c.what;
        // A new animation starts at time 0 with blend factor 0 even when the request asks for a
        // state, as the "every bit" case shows with state 2.
        EXPECT_FLOAT_EQ(a->GetBlend(IRuntimeBoneAnimation::kBlendFactor), 0.0f) << c.what;
        EXPECT_STREQ(a->Name(), "walk");
        a->Release();
    }
}

TEST_F(RuntimeAnimationTest, BlendsInPlaysItsCycleAndBlendsOutStepByStep) {
    // Defaults: blend-in 0.15, blend-out 0.3, one cycle of the 1-second clip.
    CRuntimeBoneAnimation* a = Make(Given(0));
    // Blend-in is linear here: 0.05 of the 0.15 blend-in time gives a factor of 1/3, while the
    // clip time moves by the full step.
    ASSERT_TRUE(a->Advance(0.05f));
    EXPECT_EQ(a->GetState(), IRuntimeBoneAnimation::kBlendIn);
    EXPECT_NEAR(a->GetBlend(IRuntimeBoneAnimation::kBlendFactor), 1.0f / 3.0f, 1e-5);
    EXPECT_NEAR(a->GetValue()->position.x, 0.5f, 1e-4) << "sampled at time 0.05";
    ASSERT_TRUE(a->Advance(0.1f));
    // Two steps total 0.15, exactly the blend-in time, so equality is enough to switch to play
    // with factor 1.
    EXPECT_EQ(a->GetState(), IRuntimeBoneAnimation::kPlay) << "elapsed reached the blend-in time";
    EXPECT_NEAR(a->GetBlend(IRuntimeBoneAnimation::kBlendFactor), 1.0f, 1e-6);
    ASSERT_TRUE(a->Advance(0.5f));
    EXPECT_NEAR(a->GetTime(), 0.65f, 1e-5);
    EXPECT_NEAR(a->GetValue()->position.x, 6.5f, 1e-3);
    ASSERT_TRUE(a->Advance(0.3f));
    EXPECT_EQ(a->GetState(), IRuntimeBoneAnimation::kPlay);
    // Times so far: 0.15 + 0.5 + 0.3 = 0.95; adding 0.075 would reach 1.025, past the clip's one
    // second, so the state turns to blend-out and the time is not advanced.
    ASSERT_TRUE(a->Advance(0.075f)) << "1.025 s is past the one cycle";
    EXPECT_EQ(a->GetState(), IRuntimeBoneAnimation::kBlendOut);
    EXPECT_NEAR(a->GetTime(), 0.95f, 1e-5) << "the time stays where the cycle ended";
    EXPECT_NEAR(a->GetBlend(IRuntimeBoneAnimation::kBlendFactor), 1.0f, 1e-6);
    // Blend-out restarted its clock with the step that ended the cycle: the
    // factor is 1 - sqrt(elapsed / 0.3).
    ASSERT_TRUE(a->Advance(0.0f));
    // The 0.075 of the step that ended the cycle already counts as blend-out time, though the
    // factor only shows it now: 1 - sqrt(0.075 / 0.3) = 1 - 0.5.
    EXPECT_NEAR(a->GetBlend(IRuntimeBoneAnimation::kBlendFactor), 1.0f - std::sqrt(0.25f), 1e-4);
    // Elapsed blend-out is now 0.375, beyond 0.3, so the factor is 0 and Advance returns false.
    EXPECT_FALSE(a->Advance(0.3f)) << "the factor reached 0: the animation ends";
    a->Release();
}

// Every step must keep the value, time and weight finite and the factor within 0 to 1; rate 0 and
// negative cycle counts must still be running after 10 seconds.
TEST_F(RuntimeAnimationTest, CycleCountsAndRatesEndOrRunAsDefined) {
    struct Case {
        const char* what;
        int cycles;
        float rate;
        bool endsWithinTenSeconds;
    };
    const Case cases[] = {
        {"for ever", -1, 1.0f, false},
        {"any negative count plays for ever", -5, 1.0f, false},
        {"no cycle blends out at once", 0, 1.0f, true},
        {"two cycles", 2, 1.0f, true},
        {"backwards", 1, -1.0f, true},
        {"standing still never moves on", 1, 0.0f, false},
        {"fast", 3, 4.0f, true},
    };
    for (const Case& c : cases) {
        RuntimeAnimationDesc desc = Given(RuntimeAnimationDesc::kCycles | RuntimeAnimationDesc::kRate);
        desc.nCycles = c.cycles;
        desc.fRate = c.rate;
        CRuntimeBoneAnimation* a = Make(desc);
        bool ended = false;
        // 1000 steps of 0.01 give the 10 seconds the case names.
        for (int i = 0; i < 1000 && !ended; ++i) {
            ended = !a->Advance(0.01f);
            const Keyframe* v = a->GetValue();
            ASSERT_TRUE(std::isfinite(v->position.x) && std::isfinite(a->GetTime()) &&
                        std::isfinite(a->GetEffectiveWeight()))
                << c.what << " at step " << i;
            ASSERT_GE(a->GetBlend(IRuntimeBoneAnimation::kBlendFactor), 0.0f) << c.what;
            ASSERT_LE(a->GetBlend(IRuntimeBoneAnimation::kBlendFactor), 1.0f) << c.what;
        }
        EXPECT_EQ(ended, c.endsWithinTenSeconds) << c.what;
        a->Release();
    }
}

// Starting in play with endless cycles skips blend-in and any end, so the time shows the scaling
// alone: 0.1 × 2 = 0.2, then 0.2 + 0.1 × (-1) = 0.1.
TEST_F(RuntimeAnimationTest, TheSkeletonsSpeedScalesEveryStep) {
    CSkeletonNode* skeleton = new CSkeletonNode(nullptr);
    skeleton->SetSpeed(2.0f);
    RuntimeAnimationDesc desc = Given(RuntimeAnimationDesc::kState | RuntimeAnimationDesc::kCycles);
    desc.nState = IRuntimeBoneAnimation::kPlay;
    desc.nCycles = -1;
    CRuntimeBoneAnimation* a = Make(desc, skeleton);
    a->Advance(0.1f);
    EXPECT_NEAR(a->GetTime(), 0.2f, 1e-6);
    skeleton->SetSpeed(-1.0f);
    a->Advance(0.1f);
    EXPECT_NEAR(a->GetTime(), 0.1f, 1e-6) << "a negative speed plays backwards";
    EXPECT_EQ(a->GetSkeleton(), skeleton);
    a->Release();
    skeleton->Release();
}

TEST_F(RuntimeAnimationTest, TheCallbackHearsCreationEachUpdateAndDestruction) {
    auto* callback = new CountingCallback();
    RuntimeAnimationDesc desc = Given(0);
    desc.pCallback = callback;
    CRuntimeBoneAnimation* a = Make(desc);
    EXPECT_EQ(callback->created, 1);
    // The callback starts with one reference of its own; the animation adds one and gives it back
    // on release.
    EXPECT_EQ(callback->RefCount(), 2) << "the animation holds the callback";
    a->Advance(0.05f);
    a->Advance(0.05f);
    EXPECT_EQ(callback->updates, 2);
    EXPECT_NEAR(callback->lastTime, 0.1f, 1e-6);
    a->Release();
    EXPECT_EQ(callback->destroyed, 1);
    EXPECT_EQ(callback->RefCount(), 1);
    callback->Release();
}

// SetNext holds a reference to the follower and drops it when replaced by null; a follower whose
// chain leads back to the caller is refused and leaves the next unset.
TEST_F(RuntimeAnimationTest, AFollowerIsHeldAndAChainBackToItselfIsRefused) {
    CRuntimeBoneAnimation* a = Make(Given(0));
    CRuntimeBoneAnimation* b = Make(Given(0));
    a->SetNext(b);
    EXPECT_EQ(a->GetNext(), b);
    EXPECT_EQ(b->RefCount(), 2);
    b->SetNext(a);
    EXPECT_EQ(b->GetNext(), nullptr) << "a follows b follows a would never end";
    a->SetNext(nullptr);
    EXPECT_EQ(b->RefCount(), 1);
    a->Release();
    b->Release();
}

// A track counts as playable only with at least one key and a clip duration above zero.
TEST_F(RuntimeAnimationTest, TracksWithoutKeysOrDurationAreNotPlayable) {
    EXPECT_TRUE(CRuntimeBoneAnimation::Playable(Track()));
    CBoneAnimation* noKeys = NewClip("empty", 1.0f, {"hip"}, {});
    CBoneAnimation* noTime = NewClip("still", 0.0f, {"hip"}, {1.0f, 2.0f});
    EXPECT_FALSE(CRuntimeBoneAnimation::Playable(noKeys->GetTracks()->front()));
    EXPECT_FALSE(CRuntimeBoneAnimation::Playable(noTime->GetTracks()->front()));
    noKeys->Release();
    noTime->Release();
}

// The test expects the name read from the old clip and a working Advance even after that clip is
// released and replaced.
TEST_F(RuntimeAnimationTest, ATrackKeepsItsClipsNameAfterTheClipIsGone) {
    CRuntimeBoneAnimation* a = Make(Given(0));
    m_clip->Release();
    m_clip = NewClip("other", 1.0f, {"hip"}, {0.0f});
    EXPECT_STREQ(a->Name(), "walk");
    EXPECT_TRUE(a->Advance(0.1f));
    a->Release();
}

}  // namespace
}  // namespace Vexa
