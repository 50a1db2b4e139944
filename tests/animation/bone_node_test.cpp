// Bone nodes: the node matrix before and after a clip plays, adding and
// mixing runtime animations with the request bits, ended animations and
// their followers, callback bones, bind-matrix bones, bone paths, and the
// bone record saved and loaded.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "animation/at_bone_node.h"
#include "animation/bone_node.h"
#include "animation/callback_bone_node.h"
#include "animation/clip_fixture.h"
#include "animation/runtime_bone_animation.h"
#include "animation/skeleton_node.h"
#include "scene/null_node.h"
#include "support/memory_file.h"
#include "vexa/callbacks.h"
#include "vexa/counted.h"

namespace Vexa {
namespace {

using TestKit::NewClip;

// The origin of a matrix, read from _14, _24 and _34: these matrices keep their translation in the
// fourth column.
Vector3 Origin(const MatriX4& m) { return Vector3(m._14, m._24, m._34); }

// A callback bone's script side: answers OnInitialize with allow, counts
// OnFinish and gives a fixed matrix when it has one.
class ScriptedBone final : public Counted<ICallbackBoneNodeCBE> {
public:
    // Counts each update and always answers true.
    bool OnUpdate(float) override {
        ++updates;
        return true;
    }
    bool OnInitialize(int) override { return allow; }
    void OnFinish(int) override { ++finished; }
    // With givesMatrix set it writes the parent matrix times a (0, 7, 0) translation; otherwise it
    // counts the call and returns false without writing out.
    bool OnCalculateNodeTM(MatriX4* out, const MatriX4* parent, const MatriX4*, const MatriX4*, INode3D*) override {
        ++calculated;
        if (!givesMatrix) return false;
        *out = *parent * TranslationMatrix(0, 7, 0);
        return true;
    }
    bool allow = true, givesMatrix = false;
    int updates = 0, finished = 0, calculated = 0;
};

class BoneNodeTest : public testing::Test {
protected:
    void SetUp() override {
        // Two one-second clips on track "hip": walk moves x from 0 to 10, wave holds x at 20,
        // which the expected mixes and poses below rely on.
        m_walk = NewClip("walk", 1.0f, {"hip"}, {0.0f, 10.0f});
        m_wave = NewClip("wave", 1.0f, {"hip"}, {20.0f, 20.0f});
    }
    void TearDown() override {
        m_walk->Release();
        m_wave->Release();
    }

    // Wraps the clip's first track; the flags tell which fields of desc the bone should apply.
    static BoneAnimationRequest Request(CBoneAnimation* clip, unsigned int flags = 0) {
        BoneAnimationRequest request;
        request.desc.nFlags = flags;
        request.track = clip->GetTracks()->front();
        return request;
    }
    // Advances the node by dt seconds through one update.
    static void Step(INode3D* node, float dt) {
        DC_CONTEXT dc;
        dc.fElapsed = dt;
        node->Update(&dc, 0);
    }

    CBoneAnimation* m_walk = nullptr;
    CBoneAnimation* m_wave = nullptr;
};

TEST_F(BoneNodeTest, ABoneThatNeverPlayedSitsAtParentRestLocalAndAfterPlayingAtItsPose) {
    CNullNode3D* parent = new CNullNode3D(nullptr);
    // The parent sits at x 1 and the bone's local matrix at z 3.
    const MatriX4 p = TranslationMatrix(1, 0, 0), l = TranslationMatrix(0, 0, 3);
    parent->SetLocalTM(&p);
    auto* bone = new CBoneNode(nullptr);
    bone->SetParent(parent);
    bone->SetLocalTM(&l);
    Step(parent, 0.0f);
    EXPECT_EQ(Origin(bone->GetNodeTM()), Vector3(1, 0, 3)) << "P · L with an identity rest matrix";
    const MatriX4 rest = TranslationMatrix(0, 2, 0);
    bone->SetRestMatrix(&rest);
    // UpdateTM recomputes now, so the rest translation (0, 2, 0) lands between parent and local:
    // origin (1, 2, 3).
    bone->UpdateTM(nullptr);
    EXPECT_EQ(Origin(bone->GetNodeTM()), Vector3(1, 2, 3));

    BoneAnimationRequest request = Request(m_walk, RuntimeAnimationDesc::kState | RuntimeAnimationDesc::kCycles);
    request.desc.nState = IRuntimeBoneAnimation::kPlay;
    request.desc.nCycles = -1;
    ASSERT_TRUE(bone->AddAnimation(&request));
    EXPECT_TRUE(bone->UsesPose());
    EXPECT_EQ(bone->GetSampler(), CBoneNode::Sampler::kSingle);
    Step(parent, 0.5f);
    // Walk at 0.5 s of 1 s is halfway from 0 to 10, so the pose gives x 5, and the parent adds 1.
    EXPECT_NEAR(bone->GetNodeTM()._14, 1.0f + 5.0f, 1e-4) << "P · pose · L, the pose sampled at 0.5 s";
    EXPECT_NEAR(bone->GetNodeTM()._24, 0.0f, 1e-6) << "the rest matrix is no longer used";
    EXPECT_EQ(bone->DirtyMask(), 255) << "an animated bone recomputes on every update";
    parent->Release();
}

TEST_F(BoneNodeTest, AddingTheSameTrackAgainUpdatesItAndANewTrackSendsTheOthersToBlendOut) {
    auto* bone = new CBoneNode(nullptr);
    BoneAnimationRequest first = Request(m_walk);
    ASSERT_TRUE(bone->AddAnimation(&first));
    // kApplyToRunning makes the request change the running animation of the same track instead of
    // adding a second one.
    BoneAnimationRequest again = Request(m_walk, BoneAnimationRequest::kApplyToRunning | RuntimeAnimationDesc::kRate |
                                                     RuntimeAnimationDesc::kWeight | RuntimeAnimationDesc::kState);
    again.desc.fRate = 3.0f;
    again.desc.fWeight = 0.5f;
    again.desc.nState = IRuntimeBoneAnimation::kBlendIn;
    ASSERT_TRUE(bone->AddAnimation(&again));
    RuntimeAnimationList* list = bone->GetRuntimeAnimation();
    ASSERT_EQ(list->size(), 1u) << "the running animation of the track was updated";
    EXPECT_FLOAT_EQ(list->front()->GetRate(), 3.0f);
    EXPECT_FLOAT_EQ(list->front()->GetWeight(), 0.5f);

    list->front()->SetState(IRuntimeBoneAnimation::kPlay);
    ASSERT_TRUE(bone->AddAnimation(&again));
    EXPECT_EQ(list->front()->GetState(), IRuntimeBoneAnimation::kPlay) << "asked to blend in again, it keeps playing";

    BoneAnimationRequest other = Request(m_wave);
    // A different track demotes the running one to blend-out, enters as blend-in, and two entries
    // switch the sampler to mixing.
    ASSERT_TRUE(bone->AddAnimation(&other));
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ(list->at(0)->GetState(), IRuntimeBoneAnimation::kBlendOut);
    EXPECT_EQ(list->at(1)->GetState(), IRuntimeBoneAnimation::kBlendIn);
    EXPECT_EQ(bone->GetSampler(), CBoneNode::Sampler::kMix);
    // Normalised weights: each weight over the total of the visits.
    EXPECT_NEAR(list->at(0)->GetNormalizedWeight(), 0.5f / 1.4f, 1e-5);
    EXPECT_NEAR(list->at(1)->GetNormalizedWeight(), 0.9f / 1.4f, 1e-5);
    bone->Release();
}

TEST_F(BoneNodeTest, NeverStartLeavesTheListAsItIsAndRefusedTracksStartNothing) {
    auto* bone = new CBoneNode(nullptr);
    // kNeverStart answers true yet adds nothing, so the bone keeps no pose and no sampler.
    BoneAnimationRequest never = Request(m_walk, BoneAnimationRequest::kNeverStart);
    EXPECT_TRUE(bone->AddAnimation(&never));
    EXPECT_TRUE(bone->GetRuntimeAnimation()->empty());
    EXPECT_EQ(bone->GetSampler(), CBoneNode::Sampler::kNone);
    EXPECT_FALSE(bone->UsesPose());

    // A clip with no keys and one with zero duration are both refused, as are a request with no
    // track and a null request.
    CBoneAnimation* noKeys = NewClip("empty", 1.0f, {"hip"}, {});
    CBoneAnimation* noTime = NewClip("still", 0.0f, {"hip"}, {1.0f});
    for (CBoneAnimation* clip : {noKeys, noTime}) {
        BoneAnimationRequest bad = Request(clip);
        EXPECT_FALSE(bone->AddAnimation(&bad)) << clip->Name();
    }
    BoneAnimationRequest none;
    EXPECT_FALSE(bone->AddAnimation(&none));
    EXPECT_FALSE(bone->AddAnimation(nullptr));
    EXPECT_TRUE(bone->GetRuntimeAnimation()->empty());
    noKeys->Release();
    noTime->Release();
    bone->Release();
}

TEST_F(BoneNodeTest, TwoAnimationsOfEqualEffectiveWeightMixHalfWay) {
    auto* bone = new CBoneNode(nullptr);
    for (CBoneAnimation* clip : {m_walk, m_wave}) {
        BoneAnimationRequest request = Request(clip, RuntimeAnimationDesc::kState | RuntimeAnimationDesc::kCycles);
        request.desc.nState = IRuntimeBoneAnimation::kPlay;
        request.desc.nCycles = -1;
        ASSERT_TRUE(bone->AddAnimation(&request));
    }
    // The walk was sent to blend-out by the wave: play both for this test.
    for (IRuntimeBoneAnimation* a : *bone->GetRuntimeAnimation()) a->SetState(IRuntimeBoneAnimation::kPlay);
    Step(bone, 0.0f);
    MatriX4 pose;
    bone->GetPoseMatrix(&pose);
    // Both at time 0 with equal weight: walk gives x 0, wave x 20, so the mix is 10.
    EXPECT_NEAR(pose._14, (0.0f + 20.0f) / 2.0f, 1e-4);
    bone->Release();
}

TEST_F(BoneNodeTest, AnEndedAnimationGivesWayToItsFollowerAndAnEmptyListKeepsTheLastPose) {
    auto* bone = new CBoneNode(nullptr);
    // Blend-out of zero length in the blend-out state: the animation ends at the first update.
    BoneAnimationRequest request = Request(m_walk, RuntimeAnimationDesc::kBlendOut | RuntimeAnimationDesc::kState);
    request.desc.fBlendOut = 0.0f;
    request.desc.nState = IRuntimeBoneAnimation::kBlendOut;
    ASSERT_TRUE(bone->AddAnimation(&request));
    IRuntimeBoneAnimation* first = bone->GetRuntimeAnimation()->front();
    auto* follower = new CRuntimeBoneAnimation(nullptr, m_wave->GetTracks()->front(), nullptr);
    // The follower set with SetNext takes the ended animation's place and its whole weight.
    first->SetNext(follower);
    Step(bone, 0.1f);
    ASSERT_EQ(bone->GetRuntimeAnimation()->size(), 1u);
    EXPECT_EQ(bone->GetRuntimeAnimation()->front(), follower);
    EXPECT_FLOAT_EQ(follower->GetNormalizedWeight(), 1.0f);
    // The follower is made to end at once as well, so the next step empties the list.
    follower->SetBlend(0.0f, IRuntimeBoneAnimation::kBlendOutTime);
    follower->SetState(IRuntimeBoneAnimation::kBlendOut);
    follower->Release();
    Step(bone, 0.1f);
    EXPECT_TRUE(bone->GetRuntimeAnimation()->empty());
    EXPECT_EQ(bone->GetSampler(), CBoneNode::Sampler::kNone);
    // The last pose was the wave's, whose x is 20.
    EXPECT_NEAR(bone->GetNodeTM()._14, 20.0f, 1e-4) << "the bone keeps its last pose";
    Step(bone, 0.1f);
    EXPECT_EQ(bone->DirtyMask(), 0) << "a bone at rest stops recomputing";
    bone->Release();
}

TEST_F(BoneNodeTest, CallbackBonesAskTheScriptToStartHearOfEndsAndTakeItsMatrix) {
    auto* script = new ScriptedBone();
    auto* bone = new CallbackBoneNode(nullptr);
    bone->SetCallback(script);
    // The bone takes a reference of its own, so the count goes from 1 to 2 and falls back to 1
    // when the bone is released.
    EXPECT_EQ(script->RefCount(), 2);
    script->allow = false;
    BoneAnimationRequest request = Request(m_walk, RuntimeAnimationDesc::kBlendOut | RuntimeAnimationDesc::kState);
    request.desc.fBlendOut = 0.0f;
    request.desc.nState = IRuntimeBoneAnimation::kBlendOut;
    // Refused by OnInitialize, AddAnimation still answers true but the list stays empty.
    EXPECT_TRUE(bone->AddAnimation(&request));
    EXPECT_TRUE(bone->GetRuntimeAnimation()->empty()) << "OnInitialize said no";
    script->allow = true;
    EXPECT_TRUE(bone->AddAnimation(&request));
    EXPECT_EQ(bone->GetRuntimeAnimation()->size(), 1u);
    // The zero-length blend-out ends the animation on this first step: OnFinish once and OnUpdate
    // once.
    Step(bone, 0.1f);
    EXPECT_EQ(script->finished, 1) << "OnFinish with the ended animation";
    EXPECT_EQ(script->updates, 1);
    script->givesMatrix = true;
    // From here the bone uses the script's matrix; with no parent the origin is the bare (0, 7,
    // 0).
    Step(bone, 0.1f);
    Step(bone, 0.1f);
    EXPECT_EQ(Origin(bone->GetNodeTM()), Vector3(0, 7, 0)) << "the script's matrix is the node matrix";
    EXPECT_GE(script->calculated, 2) << "a callback bone recomputes on every update";
    bone->Release();
    EXPECT_EQ(script->RefCount(), 1);
    script->Release();
}

TEST_F(BoneNodeTest, BindMatrixBonesPlaceThemselvesByTheBindMatrixAndNeverAnimate) {
    auto* bone = new CATBoneNode(nullptr);
    // Bind at x 4 and local at y 1 give a node origin of (4, 1, 0).
    const MatriX4 bind = TranslationMatrix(4, 0, 0), local = TranslationMatrix(0, 1, 0);
    bone->SetLocalTM(&local);
    bone->SetBindMatrix(&bind);
    // Setting the bind matrix marks the bone dirty at once.
    EXPECT_EQ(bone->DirtyMask(), 255);
    Step(bone, 0.0f);
    EXPECT_EQ(Origin(bone->GetNodeTM()), Vector3(4, 1, 0));
    BoneAnimationRequest request = Request(m_walk);
    // This bone refuses animations, has no runtime list at all, and StopAnimations still answers
    // true.
    EXPECT_FALSE(bone->AddAnimation(&request));
    EXPECT_FALSE(bone->StartAnimation(&request));
    EXPECT_EQ(bone->GetRuntimeAnimation(), nullptr);
    EXPECT_TRUE(bone->StopAnimations());
    MatriX4 pose = TranslationMatrix(1, 1, 1);
    // The returned pose has a zero origin even though the matrix passed in was at (1, 1, 1).
    EXPECT_EQ(Origin(*bone->GetPoseMatrix(&pose)), Vector3(0, 0, 0));
    bone->Release();
}

TEST_F(BoneNodeTest, TheBonePathRunsFromBelowTheSkeletonAndOnlyClass215EndsIt) {
    for (bool second : {false, true}) {
        // The path includes the skeleton's own name only under CSkeletonNode2; under CSkeletonNode
        // it starts at the first bone below it.
        CSkeletonNode* skeleton = second ? new CSkeletonNode2(nullptr) : new CSkeletonNode(nullptr);
        skeleton->SetName("body");
        auto* spine = new CBoneNode(nullptr);
        auto* chest = new CBoneNode(nullptr);
        auto* root = new CATBoneNode(nullptr);
        spine->SetName("spine");
        chest->SetName("chest");
        root->SetName("root");
        spine->SetParent(skeleton);
        chest->SetParent(spine);
        root->SetParent(chest);
        // The path runs from the top bone down to this one, with a slash between names.
        EXPECT_STREQ(root->GetBonePath(), second ? "body/spine/chest/root" : "spine/chest/root");
        EXPECT_STREQ(chest->GetBonePath(), second ? "body/spine/chest" : "spine/chest");
        skeleton->Release();
    }
}

TEST_F(BoneNodeTest, ALoadedBoneShowsItsRestPoseAndKeepsItsMatrices) {
    auto* skeleton = new CSkeletonNode(nullptr);
    skeleton->SetName("body");
    auto* bone = new CBoneNode(nullptr);
    bone->SetName("hip");
    bone->SetParent(skeleton);
    const MatriX4 rest = TranslationMatrix(0, 3, 0);
    bone->SetRestMatrix(&rest);
    BoneAnimationRequest request = Request(m_walk);
    ASSERT_TRUE(bone->AddAnimation(&request));
    // Half a second of walk, so the bone is animated when it is saved.
    Step(skeleton, 0.5f);
    const std::string bytes = TestKit::SavedBytes(bone);
    ASSERT_FALSE(bytes.empty());

    auto* loaded = new CBoneNode(nullptr);
    // The same file is read twice: first the bone record, then, once the parent is set, with the
    // children flag.
    loaded->SetLoadFlags(NodeLoad::Record);
    auto* file = new TestKit::MemoryFile(bytes);
    ASSERT_TRUE(loaded->Load(file));
    loaded->SetParent(skeleton);
    loaded->SetLoadFlags(NodeLoad::Children);
    ASSERT_TRUE(loaded->Load(file));
    file->Release();
    MatriX4 pose;
    loaded->GetPoseMatrix(&pose);
    EXPECT_EQ(Origin(pose), Vector3(0, 3, 0)) << "the rest matrix is copied into the pose matrix";
    EXPECT_STREQ(loaded->GetBonePath(), "hip");
    EXPECT_TRUE(loaded->IsVisible());
    // The running animation of the saved bone is not restored by the load.
    EXPECT_TRUE(loaded->GetRuntimeAnimation()->empty());
    skeleton->Release();
}

TEST_F(BoneNodeTest, TruncatedBoneRecordsAreRefused) {
    auto* bone = new CATBoneNode(nullptr);
    const std::string bytes = TestKit::SavedBytes(bone);
    bone->Release();
    // Cuts at 0 bytes, at 10 bytes and one byte short of the whole record must each fail.
    for (size_t cut : {size_t(0), size_t(10), bytes.size() - 1}) {
        auto* loaded = new CATBoneNode(nullptr);
        auto* file = new TestKit::MemoryFile(bytes.substr(0, cut));
        EXPECT_FALSE(loaded->Load(file)) << cut;
        file->Release();
        loaded->Release();
    }
}

}  // namespace
}  // namespace Vexa
