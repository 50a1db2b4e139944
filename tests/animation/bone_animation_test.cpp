// Animation clips: the file layout both ways, loading only the description,
// distance and speed of a track, sampling between keys, and truncated or
// corrupt files.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "animation/bone_animation.h"
#include "support/byte_builder.h"
#include "support/memory_file.h"
#include "vexa/class_ids.h"

namespace Vexa {
namespace {

using TestKit::Bytes;
using TestKit::LoadFromBytes;
using TestKit::SavedBytes;

// A keyframe at (x, y, 0) with the same scale on every axis; its other fields keep their default
// values.
Keyframe Key(float x, float y, float scale) {
    Keyframe key;
    key.position = Vector3(x, y, 0);
    key.scale = Vector3(scale, scale, scale);
    return key;
}

// "walk": 2 seconds at rate 30, one track "hip" of two keys three units
// apart in x and four in y.
CBoneAnimation* Walk() {
    // The clip is built in memory, not loaded, so the save test compares against bytes assembled
    // by hand.
    auto* clip = new CBoneAnimation();
    auto* desc = static_cast<CBoneAnimationDesc*>(clip->GetDesc());
    desc->SetName("walk");
    desc->Timing()->rate = 30;
    desc->Timing()->duration = 2.0f;
    CBoneAnimationData* track = clip->AddTrack();
    track->SetBone("hip");
    track->Keys() = {Key(0, 0, 1), Key(3, 4, 3)};
    return clip;
}

// Appends the keyframe exactly as it sits in memory, so the expected file follows the struct
// layout byte for byte.
Bytes& KeyBytes(Bytes& b, const Keyframe& key) { return b.raw(&key, sizeof key); }

std::string WalkBytes() {
    Bytes b;
    // Expected layout: name, rate as u32, duration as float, track count; then per track the bone
    // name, the diagonal reference matrix, the key count and the raw keys.
    b.str("walk").u32(30).f(2.0f);
    b.u32(1).str("hip").diagonal(1.0f).u32(2);
    KeyBytes(b, Key(0, 0, 1));
    KeyBytes(b, Key(3, 4, 3));
    return b.data;
}

TEST(BoneAnimation, SaveWritesTheLayoutByteForByteAndLoadReadsItBack) {
    CBoneAnimation* clip = Walk();
    EXPECT_EQ(clip->ClassID(), ClassId::BoneAnimation);
    EXPECT_EQ(SavedBytes(clip), WalkBytes());
    clip->Release();

    auto* loaded = new CBoneAnimation();
    ASSERT_TRUE(LoadFromBytes(loaded, WalkBytes()));
    EXPECT_STREQ(loaded->Name(), "walk");
    // The rate written as the integer 30 reads back as the float 30.
    EXPECT_EQ(loaded->GetDesc()->GetRate(), 30.0f);
    EXPECT_EQ(loaded->GetDesc()->GetDuration(), 2.0f);
    ASSERT_EQ(loaded->GetTracks()->size(), 1u);
    IBoneAnimationData* track = loaded->GetTracks()->front();
    EXPECT_STREQ(track->Name(), "hip");
    // The track shares the clip's description object rather than keeping a copy.
    EXPECT_EQ(track->GetDesc(), loaded->GetDesc());
    EXPECT_FLOAT_EQ(track->GetDistance(), 5.0f) << "(3, 4) from the first key to the last";
    EXPECT_FLOAT_EQ(track->GetSpeed(), 2.5f) << "five units in two seconds";
    loaded->Release();
}

TEST(BoneAnimation, DescriptionFlagLoadsOnlyTheDescription) {
    auto* clip = new CBoneAnimation();
    clip->SetLoadFlags(CBoneAnimation::kDescription);
    EXPECT_TRUE(LoadFromBytes(clip, WalkBytes()));
    EXPECT_STREQ(clip->Name(), "walk");
    EXPECT_TRUE(clip->GetTracks()->empty());
    clip->Release();
}

TEST(BoneAnimation, AOneKeyTrackMeasuresThatKeysOwnTranslation) {
    Bytes b;
    // One-key clip: rate 1, duration 4, a single key at (6, 8).
    b.str("pose").u32(1).f(4.0f).u32(1).str("hip").diagonal(1.0f).u32(1);
    KeyBytes(b, Key(6, 8, 1));
    auto* clip = new CBoneAnimation();
    ASSERT_TRUE(LoadFromBytes(clip, b.data));
    // With one key the distance is that key's own translation length: (6, 8) gives 10, and 10 over
    // 4 seconds gives a speed of 2.5.
    EXPECT_FLOAT_EQ(clip->GetTracks()->front()->GetDistance(), 10.0f);
    EXPECT_FLOAT_EQ(clip->GetTracks()->front()->GetSpeed(), 2.5f);
    clip->Release();
}

TEST(BoneAnimation, SamplesInterpolateBetweenTheNearestKeysAndWrap) {
    CBoneAnimation* clip = Walk();
    IBoneAnimationData* track = clip->GetTracks()->front();
    struct Case {
        float time;
        float x, scale;
    };
    // Keys at 0 and 2 s: at 1 s x is halfway from 0 to 3, so 1.5, and scale halfway from 1 to 3,
    // so 2; 3 s and -1 s both wrap to 1 s.
    const Case cases[] = {
        {0.0f, 0.0f, 1.0f},   // key 0
        {2.0f, 3.0f, 3.0f},   // the duration gives the last key
        {1.0f, 1.5f, 2.0f},   // half-way
        {3.0f, 1.5f, 2.0f},   // past the end the keys wrap around
        {-1.0f, 1.5f, 2.0f},  // and before the start too
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        Keyframe key;
        ASSERT_TRUE(track->Sample(&key, c.time));
        EXPECT_FLOAT_EQ(key.position.x, c.x);
        EXPECT_FLOAT_EQ(key.scale.y, c.scale);
    }
    Keyframe untouched = Key(9, 9, 9);
    // A NaN time and a null output both answer false, and the keyframe passed in keeps its values.
    EXPECT_FALSE(track->Sample(&untouched, std::numeric_limits<float>::quiet_NaN()));
    EXPECT_FALSE(track->Sample(nullptr, 0.0f));
    EXPECT_EQ(untouched.position.x, 9.0f);
    clip->Release();

    auto* empty = new CBoneAnimation();
    // A track added to a fresh clip has neither keys nor a duration to sample.
    CBoneAnimationData* none = empty->AddTrack();
    EXPECT_FALSE(none->Sample(&untouched, 0.0f)) << "no keys, no duration";
    empty->Release();
}

TEST(BoneAnimation, TruncatedAndCorruptFilesLeaveNoTracksAndAnswerFalse) {
    auto* clip = new CBoneAnimation();
    // The cases cover counts far beyond the data, a track with zero keys, a name length with its
    // top bit set, and non-finite numbers in a key or the reference matrix.
    TestKit::ExpectBadBytesLoadEmpty(
        clip, WalkBytes(),
        {
            {"track count far past the bytes", Bytes().str("w").u32(1).f(1).u32(0xFFFFFFFFu).str("hip").data},
            {"key count far past the bytes",
             Bytes().str("w").u32(1).f(1).u32(1).str("hip").diagonal(1).u32(0x7FFFFFFFu).data},
            {"a track without keys", Bytes().str("w").u32(1).f(1).u32(1).str("hip").diagonal(1).u32(0).data},
            {"negative name length", Bytes().u16(0x8000).data + "xx"},
            {"a key that is no number",
             [] {
                 // A valid one-key clip, except that the key's x position is NaN.
                 Bytes b;
                 b.str("w").u32(1).f(1).u32(1).str("hip").diagonal(1).u32(1);
                 Keyframe key = Key(0, 0, 1);
                 key.position.x = std::numeric_limits<float>::quiet_NaN();
                 return KeyBytes(b, key).data;
             }()},
            {"a reference matrix that is no number",
             [] {
                 Bytes b;
                 // Every other field is valid; only the diagonal of the reference matrix is
                 // infinite.
                 b.str("w").u32(1).f(1).u32(1).str("hip").diagonal(std::numeric_limits<float>::infinity()).u32(1);
                 return KeyBytes(b, Key(0, 0, 1)).data;
             }()},
        },
        [](CBoneAnimation& loaded) { return loaded.GetTracks()->empty(); });
    clip->Release();
}

}  // namespace
}  // namespace Vexa
