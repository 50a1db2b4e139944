// Skeleton nodes: speed limits, clip files found beside a scene and
// indexed by clip name, clips played and mixed by name (loaded at once
// without a resource manager), tracks whose bone is missing, and the names
// handed out into a caller's buffer.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "animation/bone_node.h"
#include "animation/clip_fixture.h"
#include "animation/skeleton_node.h"
#include "io/file.h"
#include "support/quiet_core.h"
#include "support/test_support.h"
#include "vexa/class_ids.h"
#include "vexa/factory_manager.h"

namespace Vexa {
namespace {

using TestKit::NewClip;

// Each test gets a fresh work folder and core, and the skeleton "arm" owns both bones through the
// tree, so TearDown releases only m_skeleton and the pointers in m_bones stay valid until then.
class SkeletonNodeTest : public testing::Test {
protected:
    void SetUp() override {
        m_dir = std::make_unique<TestKit::ScopedWorkDir>(testing::UnitTest::GetInstance()->current_test_info()->name());
        TestKit::WriteFile("modules.win32", "");
        m_core = std::make_unique<TestKit::QuietCore>();
        m_skeleton = new CSkeletonNode(m_core->get());
        m_skeleton->SetName("arm");
        for (const char* name : {"upper", "lower"}) {
            auto* bone = new CBoneNode(m_core->get());
            bone->SetName(name);
            // The first bone hangs under the skeleton and each later one under the bone before it,
            // so "lower" is a child of "upper"; index 0 of m_bones is upper and 1 is lower, which
            // Running relies on.
            bone->SetParent(m_bones.empty() ? static_cast<INode3D*>(m_skeleton) : m_bones.back());
            m_bones.push_back(bone);
        }
        // Clip files of the set "arm" beside scenes/arm.bin.
        std::filesystem::create_directories("scenes/media/arm.animation");
        // The scene file's content is never read here; ScanBesideTheScene only opens it and
        // asserts that the open succeeds, so it must exist.
        TestKit::WriteFile("scenes/arm.bin", "");
        SaveClip(NewClip("bend", 1.0f, {"upper", "lower"}, {0.0f, 1.0f}), "scenes/media/arm.animation/bend.arm.animation");
        // The twist clip has a track for "tail", a bone this skeleton lacks; the mix test expects
        // that track to be skipped.
        SaveClip(NewClip("twist", 2.0f, {"lower", "tail"}, {5.0f, 6.0f}), "scenes/media/arm.animation/twist.arm.animation");
        TestKit::WriteFile("scenes/media/arm.animation/broken.arm.animation", std::string("\x05\x00wa", 4));
        // This name ends in ".other.animation" and so belongs to another set, which is why the
        // scan of "arm" expects three files rather than four.
        SaveClip(NewClip("leg", 1.0f, {"upper"}, {0.0f}), "scenes/media/arm.animation/leg.other.animation");
    }
    void TearDown() override {
        // The skeleton was built with the core, so it is released before the core is reset.
        m_skeleton->Release();
        m_core.reset();
        m_dir.reset();
    }

    // The creation reference of clip is released whether or not the save succeeded.
    static void SaveClip(CBoneAnimation* clip, const char* path) {
        EXPECT_TRUE(TestKit::SaveToFile(clip, path));
        clip->Release();
    }
    // An ASSERT inside this void helper returns only from the helper, so the calling test keeps
    // running after a failed open.
    void ScanBesideTheScene() {
        auto* scene = new cFile();
        ASSERT_TRUE(scene->Open("scenes/arm.bin", cFile::Mode::Read));
        m_skeleton->ScanAnimationFiles(scene, "arm");
        scene->Release();
    }
    // Counts the runtime animations currently on the bone at that index of m_bones.
    size_t Running(int bone) { return m_bones[static_cast<size_t>(bone)]->GetRuntimeAnimation()->size(); }

    std::unique_ptr<TestKit::ScopedWorkDir> m_dir;
    std::unique_ptr<TestKit::QuietCore> m_core;
    CSkeletonNode* m_skeleton = nullptr;
    std::vector<CBoneNode*> m_bones;  // held by the tree
};

// Each id must come back from the factory with a return of 0 and the same ClassID, and the casts
// check that both skeleton classes are not bones and that all three bone classes are not
// skeletons.
TEST_F(SkeletonNodeTest, TheNodeFactoryMakesEverySkeletonAndBoneClass) {
    const struct {
        int id;
        bool skeleton, bone;
    } classes[] = {{ClassId::SkeletonNode, true, false}, {ClassId::SkeletonNode2, true, false},
                   {ClassId::BoneNode, false, true},     {ClassId::ATBoneNode, false, true},
                   {ClassId::CallbackBoneNode, false, true}};
    for (const auto& c : classes) {
        IUnknow* made = nullptr;
        IUnknow* noData = nullptr;
        ASSERT_EQ((*m_core)->GetFactoryManager()->Query(&made, c.id, &noData), 0) << c.id;
        EXPECT_EQ(made->ClassID(), c.id);
        EXPECT_EQ(dynamic_cast<ISkeletonNode*>(made) != nullptr, c.skeleton) << c.id;
        EXPECT_EQ(dynamic_cast<IBoneNode*>(made) != nullptr, c.bone) << c.id;
        made->Release();
    }
}

// Out-of-range speeds are clamped: 5 is kept as 3 and -7 as -3, while 0.5 and 0 pass through
// unchanged.
TEST_F(SkeletonNodeTest, SpeedIsKeptBetweenMinusThreeAndThree) {
    const struct {
        float given, kept;
    } cases[] = {{5.0f, 3.0f}, {-7.0f, -3.0f}, {0.5f, 0.5f}, {0.0f, 0.0f}};
    EXPECT_FLOAT_EQ(m_skeleton->GetSpeed(), 1.0f);
    for (const auto& c : cases) {
        m_skeleton->SetSpeed(c.given);
        EXPECT_FLOAT_EQ(m_skeleton->GetSpeed(), c.kept) << c.given;
    }
    m_skeleton->SetSpeed(std::nanf(""));
    EXPECT_FLOAT_EQ(m_skeleton->GetSpeed(), 0.0f) << "a speed that is no number is ignored";
    // A skeleton standing alone lists only itself among its skeletons.
    ASSERT_EQ(m_skeleton->GetSkeletons()->size(), 1u);
    EXPECT_EQ(m_skeleton->GetSkeletons()->front(), m_skeleton);
}

TEST_F(SkeletonNodeTest, ClipFilesOfTheSetAreIndexedByClipNameAndUnreadableOnesLeftOut) {
    ScanBesideTheScene();
    // Bend, broken and twist match the "arm" set's pattern; leg.other does not.
    ASSERT_EQ(m_skeleton->ScannedFiles().size(), 3u) << "bend, broken and twist of the skeleton arm";
    // Only two names are indexed because the broken file cannot be read as a clip.
    EXPECT_EQ(m_skeleton->BuildAnimationIndex(), 2);
    // With a null buffer the call answers the count of indexed names instead of copying one.
    EXPECT_EQ(m_skeleton->GetAnimationName(nullptr, 0, 0), 2);
    char name[16];
    EXPECT_EQ(m_skeleton->GetAnimationName(name, sizeof name, 0), 1);
    EXPECT_STREQ(name, "bend");
    // A size of 3 leaves room for two characters and the terminator, so "twist" is cut to "tw".
    EXPECT_EQ(m_skeleton->GetAnimationName(name, 3, 1), 1);
    EXPECT_STREQ(name, "tw") << "cut to the buffer";
    // Index 2 lies past the two names and a buffer size of 0 leaves no room, so both calls answer
    // -1.
    EXPECT_EQ(m_skeleton->GetAnimationName(name, sizeof name, 2), -1);
    EXPECT_EQ(m_skeleton->GetAnimationName(name, 0, 0), -1);
    EXPECT_TRUE(m_skeleton->GetAnimation()->empty()) << "indexing loads no clip";
}

TEST_F(SkeletonNodeTest, PlayingAnIndexedClipLoadsItAndStartsEveryTrackOnItsBone) {
    ScanBesideTheScene();
    m_skeleton->BuildAnimationIndex();
    EXPECT_FALSE(m_skeleton->MixAnimation("run", nullptr)) << "neither loaded nor indexed";
    EXPECT_TRUE(m_skeleton->GetAnimation()->empty());

    // Bend has tracks for both upper and lower, so each bone starts exactly one track.
    ASSERT_TRUE(m_skeleton->PlayAnimation("bend")) << "without a resource manager the clip arrives at once";
    ASSERT_EQ(m_skeleton->GetAnimation()->size(), 1u);
    EXPECT_EQ(Running(0), 1u);
    EXPECT_EQ(Running(1), 1u);
    IBoneAnimation* found[2] = {};
    EXPECT_EQ(m_skeleton->FindAnimations(found, 2, "bend"), 1);
    EXPECT_EQ(found[0], m_skeleton->GetAnimation()->front());

    // The kWeight flag makes the request carry fWeight; the twist track added to the lower bone is
    // expected to run at 0.3 beside bend.
    RuntimeAnimationDesc wave;
    wave.nFlags = RuntimeAnimationDesc::kWeight;
    wave.fWeight = 0.3f;
    ASSERT_TRUE(m_skeleton->MixAnimation("twist", &wave)) << "its track for the missing bone tail is passed over";
    EXPECT_EQ(Running(0), 1u);
    ASSERT_EQ(Running(1), 2u) << "bend and twist mixed on the lower bone";
    EXPECT_EQ(m_bones[1]->GetSampler(), CBoneNode::Sampler::kMix);
    EXPECT_FLOAT_EQ(m_bones[1]->GetRuntimeAnimation()->back()->GetWeight(), 0.3f);

    // Twist was already loaded by the mix, so the clip list stays at two entries instead of
    // loading it a second time.
    ASSERT_TRUE(m_skeleton->PlayAnimation("twist")) << "loaded now";
    EXPECT_EQ(m_skeleton->GetAnimation()->size(), 2u);
    // Upper has no twist track, so once every bone has been stopped it plays nothing.
    EXPECT_EQ(Running(0), 0u) << "playing stops every bone first";
    EXPECT_EQ(Running(1), 1u);
    EXPECT_EQ(m_bones[1]->GetRuntimeAnimation()->front()->GetCycles(), -1) << "the default request plays for ever";

    // A hundred steps of 0.05 s make 5 s, well past twist's 2 s length; a cycle count of -1 keeps
    // it running.
    for (int i = 0; i < 100; ++i) {
        DC_CONTEXT dc;
        dc.fElapsed = 0.05f;
        m_skeleton->Update(&dc, 0);
    }
    EXPECT_EQ(Running(1), 1u);
}

TEST_F(SkeletonNodeTest, SetAnimationReplacesWhatEachBonePlays) {
    CBoneAnimation* bend = NewClip("bend", 1.0f, {"upper", "lower", "nobody"}, {0.0f, 1.0f});
    CBoneAnimation* twist = NewClip("twist", 1.0f, {"lower"}, {0.0f, 1.0f});
    m_skeleton->SetAnimation(bend);
    // The twist clip replaces only what the lower bone plays, because it has no track for upper.
    m_skeleton->SetAnimation(twist);
    EXPECT_EQ(Running(0), 1u) << "the upper bone has no twist track and keeps bending";
    ASSERT_EQ(Running(1), 1u);
    EXPECT_STREQ(m_bones[1]->GetRuntimeAnimation()->front()->Name(), "twist");
    // Null clips given to SetAnimation and MixAnimation are accepted, and the lower bone still
    // runs one track afterwards.
    m_skeleton->SetAnimation(nullptr);
    m_skeleton->MixAnimation(static_cast<IBoneAnimation*>(nullptr), nullptr);
    // The tracks are released here while the bones still play them, so the update below exercises
    // that case.
    bend->Release();
    twist->Release();
    // The bones still play tracks of the released clips.
    DC_CONTEXT dc;
    dc.fElapsed = 0.1f;
    m_skeleton->Update(&dc, 0);
    EXPECT_EQ(Running(1), 1u);
}

}  // namespace
}  // namespace Vexa
