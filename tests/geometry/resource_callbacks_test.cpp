// The resource callbacks of terrain, water and skeleton nodes: what each hands
// its owner on load and unload, the location it reports to the resource
// manager, and the one-shot mix callback's references (its own, the clip's
// and the request's animation callback), alone and through the resources
// module's manager.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "animation/bone_animation.h"
#include "geometry/mesh.h"
#include "geometry/resource_callbacks.h"
#include "geometry/terrain.h"
#include "scene/bounds/aabb.h"
#include "scene/node_base.h"
#include "scene/node_base_impl.h"
#include "support/quiet_core.h"
#include "support/test_support.h"
#include "vexa/callbacks.h"
#include "vexa/class_ids.h"
#include "vexa/factory_manager.h"
#include "vexa/requests.h"
#include "vexa/resource_manager.h"

namespace Vexa {
namespace {

// A geometry node of interface I that does nothing but report its world box.
template <class I>
class StubGeometryNode : public CNodeBase<I> {
public:
    StubGeometryNode() : CNodeBase<I>(nullptr) {}

    int PickSubset(IMaterial**, const Vector3*, const Vector3*) override { return 0; }
    bool TestFlag(unsigned int) override { return false; }
    void SetFlag(unsigned int, bool) override {}
    IAABB* GetWorldAABB() override { return &m_worldBox; }
    GeometryList* GetStream() override { return nullptr; }
    void SetRenderQueue(IUnknow*) override {}
    IMesh* GetMesh() override { return nullptr; }
    void SetSkin(ISkin2*) override {}
    void SetMesh(IMesh*) override {}
    bool SetBoneNode(const char*, INode3D*) override { return false; }
    bool UpdateBoneMatrices() override { return false; }
    void Skin(int) override {}

    CAABB& WorldBox() { return m_worldBox; }

    // What the node was told, in order: "terrain", "surface" (with the
    // object handed over, possibly null) and "UpdateTM".
    std::vector<std::string> calls;
    std::vector<ITerrain*> delivered;

protected:
    void Record(const char* call, ITerrain* terrain) {
        calls.push_back(call);
        delivered.push_back(terrain);
    }

private:
    CAABB m_worldBox;
};

class TestTerrainNode final : public StubGeometryNode<ITerrainNode> {
public:
    ITexture2D* GetColorMap() override { return nullptr; }
    void SetColorMap(ITexture2D*) override {}
    ITexture2D* GetBlendMap(int) override { return nullptr; }
    void SetBlendMap(ITexture2D*, int) override {}
    ITexture2D* GetPattern(int) override { return nullptr; }
    void SetPattern(ITexture2D*, int) override {}
    ITerrain* GetTerrain() override { return delivered.empty() ? nullptr : delivered.back(); }
    void SetTerrain(ITerrain* terrain) override { Record("terrain", terrain); }
};

class TestWaterNode final : public StubGeometryNode<IWaterNode> {
public:
    Vector4* GetWaterPlane(Vector4* out) override { return out; }
    IMaterial* GetMaterial() override { return nullptr; }
    void SetMaterial(IMaterial*) override {}
    void SetReflectionTexture(ITexture*) override {}
    void SetSurface(ITerrain* terrain) override { Record("surface", terrain); }
    bool UpdateTM(DC_CONTEXT* dc) override {
        calls.push_back("UpdateTM");
        return StubGeometryNode::UpdateTM(dc);
    }
};

// A skeleton that keeps its clip list as the real one does (one reference
// each) and records every mix with the request as it was at that moment.
class TestSkeletonNode final : public CNodeBase<ISkeletonNode> {
public:
    struct Mix {
        IBoneAnimation* animation;
        RuntimeAnimationDesc desc;
        int callbackCount;  // references on desc.pCallback during the mix
    };

    TestSkeletonNode() : CNodeBase<ISkeletonNode>(nullptr) {}
    ~TestSkeletonNode() override {
        for (IBoneAnimation* animation : m_animations) animation->Release();
    }

    SkeletonList* GetSkeletons() override { return &m_skeletons; }
    void SetSpeed(float) override {}
    float GetSpeed() override { return 1.0f; }
    int FindAnimations(IBoneAnimation**, int, const char*) override { return 0; }
    int GetAnimationName(char*, int, int) override { return -1; }
    BoneAnimationList* GetAnimation() override { return &m_animations; }
    void SetAnimation(IBoneAnimation*) override {}
    bool PlayAnimation(const char*) override { return false; }
    bool MixAnimation(const char*, RuntimeAnimationDesc*) override { return false; }
    void MixAnimation(IBoneAnimation* animation, RuntimeAnimationDesc* desc) override {
        int count = 0;
        if (desc->pCallback != nullptr) {
            count = desc->pCallback->AddRef() - 1;
            desc->pCallback->Release();
        }
        mixes.push_back({animation, *desc, count});
    }
    I3Device* GetDevice() override { return nullptr; }
    void ScanAnimationFiles(IFile*, const char*) override {}
    int BuildAnimationIndex() override { return 0; }

    std::vector<Mix> mixes;

private:
    SkeletonList m_skeletons;
    BoneAnimationList m_animations;
};

class TestAnimationCallback final : public Counted<IAnimationCallback> {
public:
    void OnDestroyed() override {}
    void OnCreated() override {}
    int OnUpdate(float) override { return 0; }
};

// The count of a counted object without changing it.
int Count(IUnknow* object) {
    const int count = object->AddRef() - 1;
    object->Release();
    return count;
}

// Each node's callback hands terrains to its set operation, anything else
// as null, and null on unload; the water node places itself after a load.
TEST(TerrainAndWaterCallbacks, DeliverTerrainsAndNothingElse) {
    CTerrain* terrain = new CTerrain();
    CMesh* mesh = new CMesh();
    {
        TestTerrainNode* node = new TestTerrainNode();
        CTerrainResourceCallback* callback = new CTerrainResourceCallback(nullptr, node);
        EXPECT_EQ(callback->GetState(), 2);
        EXPECT_EQ(callback->GetOwner(), static_cast<IUnknow*>(node));
        EXPECT_EQ(callback->GetFactor(), 1.0);
        EXPECT_EQ(callback->OnLoad(terrain), 0);
        EXPECT_EQ(callback->GetState(), 2 | CallbackState::Delivered);
        callback->OnLoad(mesh);
        callback->OnUnload();
        EXPECT_EQ(callback->GetState(), 2);
        EXPECT_EQ(node->calls, (std::vector<std::string>{"terrain", "terrain", "terrain"}));
        EXPECT_EQ(node->delivered, (std::vector<ITerrain*>{terrain, nullptr, nullptr}));
        callback->Release();
        node->Release();
    }
    {
        TestWaterNode* node = new TestWaterNode();
        CWaterResourceCallback* callback = new CWaterResourceCallback(nullptr, node);
        EXPECT_EQ(callback->GetState(), 3);
        EXPECT_EQ(callback->GetOwner(), static_cast<IUnknow*>(node));
        EXPECT_EQ(callback->OnLoad(terrain), 0);
        EXPECT_EQ(callback->GetState(), 3 | CallbackState::Delivered);
        callback->OnLoad(mesh);
        callback->OnUnload();
        EXPECT_EQ(callback->GetState(), 3);
        EXPECT_EQ(node->calls, (std::vector<std::string>{"surface", "UpdateTM", "surface", "UpdateTM", "surface"}));
        EXPECT_EQ(node->delivered, (std::vector<ITerrain*>{terrain, nullptr, nullptr}));

        // An owner that has gone is told nothing.
        callback->ClearOwner();
        callback->OnLoad(terrain);
        callback->OnUnload();
        EXPECT_EQ(node->calls.size(), 5u);
        callback->Release();
        node->Release();
    }
    EXPECT_EQ(Count(terrain), 1) << "deliveries pass no reference";
    terrain->Release();
    mesh->Release();
}

// The terrain and water callbacks report the centre and largest extent of
// the owner's world box; the mix callback the owner's origin and size 0.
// Without an owner there is no location.
TEST(TerrainAndWaterCallbacks, ReportWhereTheirOwnerIs) {
    const Vector3 min(-1, 0, 2), max(3, 1, 8);
    const MatriX4 moved = TranslationMatrix(10, 20, 30);
    TestTerrainNode* terrainNode = new TestTerrainNode();
    TestWaterNode* waterNode = new TestWaterNode();
    TestSkeletonNode* skeleton = new TestSkeletonNode();
    terrainNode->WorldBox().Set(&min, &max, &moved);
    waterNode->WorldBox().Set(&min, &max, &moved);
    skeleton->SetLocalTM(&moved);

    CResourceCallback* callbacks[] = {
        new CTerrainResourceCallback(nullptr, terrainNode),
        new CWaterResourceCallback(nullptr, waterNode),
        new CAnimationResourceMixCallback(nullptr, skeleton, nullptr),
    };
    const Vector3 centers[] = {{11, 20.5f, 35}, {11, 20.5f, 35}, {10, 20, 30}};
    const float sizes[] = {6, 6, 0};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        Vector3 center;
        float size = -1;
        ASSERT_TRUE(callbacks[i]->GetLocation(center, size));
        EXPECT_EQ(center, centers[i]);
        EXPECT_EQ(size, sizes[i]);
        callbacks[i]->ClearOwner();
        EXPECT_FALSE(callbacks[i]->GetLocation(center, size));
        EXPECT_EQ(callbacks[i]->GetOwner(), nullptr);
        callbacks[i]->Release();
    }
    terrainNode->Release();
    waterNode->Release();
    skeleton->Release();
}

class MixCallbackTest : public testing::Test {
protected:
    void SetUp() override {
        m_desc.nCycles = -1;
        m_desc.fRate = 2.0f;
        m_desc.fBlendIn = 0.5f;
        m_desc.fWeight = 0.25f;
        m_desc.pCallback = m_animationCallback;
        m_desc.nFlags = RuntimeAnimationDesc::kCycles | RuntimeAnimationDesc::kRate | RuntimeAnimationDesc::kWeight;
    }
    void TearDown() override {
        EXPECT_EQ(m_animationCallback->RefCount(), 1) << "the request's callback is given back";
        m_animationCallback->Release();
        m_skeleton->Release();
        m_clip->Release();
    }

    TestSkeletonNode* m_skeleton = new TestSkeletonNode();
    CBoneAnimation* m_clip = new CBoneAnimation();
    TestAnimationCallback* m_animationCallback = new TestAnimationCallback();
    RuntimeAnimationDesc m_desc;
};

TEST_F(MixCallbackTest, KeepsACopyOfTheRequestWithItsOwnReferenceToItsCallback) {
    CAnimationResourceMixCallback* callback = new CAnimationResourceMixCallback(nullptr, m_skeleton, &m_desc);
    EXPECT_EQ(callback->GetState(), 11);
    EXPECT_EQ(callback->GetOwner(), static_cast<IUnknow*>(m_skeleton));
    EXPECT_EQ(m_animationCallback->RefCount(), 2);
    m_desc.fRate = 7.0f;
    EXPECT_EQ(callback->Desc().fRate, 2.0f) << "a copy, not the caller's record";
    EXPECT_EQ(callback->OnUnload(), 0);
    EXPECT_EQ(callback->GetState(), 11);
    callback->Release();  // never delivered: the reference goes with it
}

// The delivery adds the clip to the skeleton's list with one reference,
// mixes it with the kept request while the request still holds its callback,
// then gives the callback back and ends itself: one reference, exactly once.
TEST_F(MixCallbackTest, OneDeliveryMixesTheClipAndEndsTheCallback) {
    CAnimationResourceMixCallback* callback = new CAnimationResourceMixCallback(nullptr, m_skeleton, &m_desc);
    callback->AddRef();  // the test's own, to watch the callback end its reference
    EXPECT_EQ(callback->OnLoad(m_clip), 1);
    EXPECT_EQ(callback->RefCount(), 1) << "the delivery released the callback once";
    EXPECT_EQ(callback->GetState(), 11 | CallbackState::Delivered);
    EXPECT_EQ(callback->Desc().pCallback, nullptr);
    EXPECT_EQ(m_animationCallback->RefCount(), 1);
    callback->Release();

    ASSERT_EQ(*m_skeleton->GetAnimation(), (BoneAnimationList{m_clip}));
    EXPECT_EQ(m_clip->RefCount(), 2) << "one reference for the skeleton's list";
    ASSERT_EQ(m_skeleton->mixes.size(), 1u);
    const TestSkeletonNode::Mix& mix = m_skeleton->mixes[0];
    EXPECT_EQ(mix.animation, m_clip);
    EXPECT_EQ(mix.desc.nCycles, -1);
    EXPECT_EQ(mix.desc.fRate, 2.0f);
    EXPECT_EQ(mix.desc.fBlendIn, 0.5f);
    EXPECT_EQ(mix.desc.fWeight, 0.25f);
    EXPECT_EQ(mix.desc.nFlags, m_desc.nFlags);
    EXPECT_EQ(mix.desc.pCallback, m_animationCallback);
    EXPECT_EQ(mix.callbackCount, 2) << "the kept reference lasts through the mix";
}

// Data that is no clip, or a skeleton that has gone, mixes nothing; the
// callback still gives its references back and ends.
TEST_F(MixCallbackTest, NothingIsMixedWithoutAClipOrAnOwner) {
    CMesh* mesh = new CMesh();
    struct Case {
        const char* what;
        IUnknow* data;
        bool clearOwner;
    };
    const Case cases[] = {{"a mesh", mesh, false}, {"nothing", nullptr, false}, {"no owner", m_clip, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CAnimationResourceMixCallback* callback = new CAnimationResourceMixCallback(nullptr, m_skeleton, &m_desc);
        if (c.clearOwner) callback->ClearOwner();
        callback->AddRef();
        EXPECT_EQ(callback->OnLoad(c.data), 0);
        EXPECT_EQ(callback->RefCount(), 1);
        EXPECT_EQ(m_animationCallback->RefCount(), 1);
        callback->Release();
    }
    EXPECT_TRUE(m_skeleton->GetAnimation()->empty());
    EXPECT_TRUE(m_skeleton->mixes.empty());
    EXPECT_EQ(m_clip->RefCount(), 1);
    mesh->Release();
}

// Through the resources module's manager: a clip requested with the mix
// callback reaches the skeleton once and the callback ends itself without
// the manager touching it again; a second request finds the clip loaded.
TEST_F(MixCallbackTest, TheResourceManagerDeliversOnceAndForgetsTheCallback) {
    TestKit::ScopedWorkDir dir("mix_callback");
    TestKit::WriteFile("modules.win32",
                       TestKit::EngineModulePath("package") + "\n" + TestKit::EngineModulePath("resources") + "\n");
    static_cast<CBoneAnimationDesc*>(m_clip->GetDesc())->SetName("wave");
    m_clip->AddTrack()->Keys().resize(1);
    ASSERT_TRUE(TestKit::SaveToFile(m_clip, "wave.animation"));
    {
        TestKit::QuietCore core;
        IResourceManager* manager = core->GetResourceManager();
        ASSERT_NE(manager, nullptr);
        for (int request = 0; request < 2; ++request) {
            ResourceRequest r;
            r.name = "wave.animation";
            r.callback = new CAnimationResourceMixCallback(core, m_skeleton, &m_desc);
            IUnknow* out = nullptr;
            ASSERT_EQ(core->GetFactoryManager()->Query(&out, ClassId::BoneAnimation, &r), 0);
            if (out != nullptr) out->Release();
            manager->Update();
        }
        // The first callback ended with its delivery; the second one waits
        // attached (the clip came back to the requester at once) until the
        // manager ends.
        EXPECT_EQ(m_animationCallback->RefCount(), 2);
        ASSERT_EQ(m_skeleton->GetAnimation()->size(), 1u);
        EXPECT_EQ(m_skeleton->mixes.size(), 1u);
        EXPECT_STREQ(m_skeleton->GetAnimation()->at(0)->Name(), "wave");
    }
    EXPECT_EQ(m_animationCallback->RefCount(), 1) << "the manager ended the waiting callback";
}

}  // namespace
}  // namespace Vexa
