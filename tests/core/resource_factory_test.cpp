// The resource factory's request protocol for meshes: a fresh mesh without a
// name, a named mesh loaded at once without a resource manager, and with the
// resources module's manager: delivery through the callback, sharing by
// name, and requests without a callback loaded before they return.

#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <string>

#include "doubles/recording_callback.h"
#include "animation/bone_animation.h"
#include "animation/skin.h"
#include "geometry/mesh.h"
#include "geometry/resource.h"
#include "geometry/terrain.h"
#include "io/file.h"
#include "support/quiet_core.h"
#include "support/test_support.h"
#include "vexa/class_ids.h"
#include "vexa/factory_manager.h"
#include "vexa/requests.h"
#include "vexa/resource_manager.h"

namespace Vexa {
namespace {

using TestKit::CallbackRecord;
using TestKit::RecordingCallback;

// A mesh file of one triangle.
void WriteTriangle(const char* path) {
    CMesh* mesh = new CMesh();
    mesh->positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    mesh->normals = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    mesh->faces = {{{0, 1, 2}}};
    EXPECT_TRUE(TestKit::SaveToFile(mesh, path));
    mesh->Release();
}

class ResourceFactoryTest : public testing::Test {
protected:
    void Start(bool withManager) {
        m_dir = std::make_unique<TestKit::ScopedWorkDir>(testing::UnitTest::GetInstance()->current_test_info()->name());
        if (withManager)
            TestKit::WriteFile("modules.win32", TestKit::EngineModulePath("package") + "\n" +
                                                    TestKit::EngineModulePath("resources") + "\n");
        WriteTriangle("tri.mesh");
        m_core = std::make_unique<TestKit::QuietCore>();
    }
    void TearDown() override {
        m_core.reset();
        m_dir.reset();
    }

    // Asks for class 21; *out is what came back at once (null for none).
    int Request(const char* name, IResourceCallback* callback, IUnknow** out, int id = 0) {
        ResourceRequest request;
        request.id = id;
        request.name = name;
        request.callback = callback;
        *out = nullptr;
        return (*m_core)->GetFactoryManager()->Query(out, ClassId::Mesh, name != nullptr || callback ? &request : nullptr);
    }

    std::list<CallbackRecord> m_records;  // outlive the callbacks
    std::unique_ptr<TestKit::ScopedWorkDir> m_dir;
    std::unique_ptr<TestKit::QuietCore> m_core;
};

TEST_F(ResourceFactoryTest, WithoutANameAFreshEmptyMeshComesBack) {
    Start(true);
    IUnknow* out = nullptr;
    ASSERT_EQ(Request(nullptr, nullptr, &out), 0);
    auto* mesh = dynamic_cast<CMesh*>(out);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetVertexCount(), 0);
    EXPECT_EQ((*m_core)->GetResourceManager()->GetResourceCount(), 0) << "nothing registered";
    out->Release();
}

TEST_F(ResourceFactoryTest, WithoutAManagerANamedMeshLoadsAtOnce) {
    Start(false);
    ASSERT_EQ((*m_core)->GetResourceManager(), nullptr);
    CallbackRecord& record = m_records.emplace_back();
    IUnknow* out = nullptr;
    ASSERT_EQ(Request("tri.mesh", new RecordingCallback(&record, {}), &out), 0);
    auto* mesh = dynamic_cast<CMesh*>(out);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetVertexCount(), 3);
    EXPECT_TRUE(record.destroyed) << "no manager keeps the callback";
    out->Release();
}

TEST_F(ResourceFactoryTest, NamedMeshesArriveThroughTheCallbackAndAreSharedByName) {
    Start(true);
    IResourceManager* manager = (*m_core)->GetResourceManager();
    ASSERT_NE(manager, nullptr);
    CallbackRecord& first = m_records.emplace_back();
    IUnknow* out = nullptr;
    ASSERT_EQ(Request("tri.mesh", new RecordingCallback(&first, {}), &out), 0);
    EXPECT_EQ(out, nullptr) << "queued: the data comes later";
    IResource* resource = manager->Find("tri.mesh");
    ASSERT_NE(resource, nullptr);
    EXPECT_EQ(static_cast<uint32_t>(resource->GetID()), static_cast<uint32_t>(CResource::NameHash("tri.mesh")));

    manager->Update();
    ASSERT_EQ(first.loads.size(), 1u);
    auto* mesh = dynamic_cast<CMesh*>(first.loads[0]);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetFaceCount(), 1);

    // A second requester gets the same mesh at once, with its own reference,
    // and its callback is not told again.
    CallbackRecord& second = m_records.emplace_back();
    const int before = mesh->AddRef() - 1;
    mesh->Release();
    ASSERT_EQ(Request("tri.mesh", new RecordingCallback(&second, {}), &out), 0);
    EXPECT_EQ(out, mesh);
    EXPECT_EQ(mesh->AddRef() - 1, before + 1);
    mesh->Release();
    EXPECT_TRUE(second.loads.empty());
    out->Release();
    EXPECT_EQ(manager->GetResourceCount(), 1);
}

TEST_F(ResourceFactoryTest, ARequestWithoutACallbackLoadsBeforeReturning) {
    Start(true);
    IUnknow* out = nullptr;
    ASSERT_EQ(Request("tri.mesh", nullptr, &out, 99), 0);
    auto* mesh = dynamic_cast<CMesh*>(out);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetVertexCount(), 3);
    EXPECT_EQ((*m_core)->GetResourceManager()->Find("tri.mesh")->GetID(), 99);
    EXPECT_EQ((*m_core)->GetResourceManager()->SetSynchronous(0), 0) << "the previous mode is back";
    out->Release();
}

// Skins, animation clips and terrains follow the same protocol as meshes: a fresh,
// empty object without a name, a named one loaded from its file before the
// request returns when there is no callback.
TEST_F(ResourceFactoryTest, EveryDataClassComesFreshWithoutANameAndLoadsByName) {
    Start(true);
    CSkin* skin = new CSkin();
    skin->boneNames = {"hip", "knee"};
    CBoneAnimation* clip = new CBoneAnimation();
    static_cast<CBoneAnimationDesc*>(clip->GetDesc())->SetName("walk");
    clip->AddTrack()->Keys().resize(1);
    CTerrain* terrain = new CTerrain();
    LTerrain field;
    field.name = "hill";
    field.size = 3;
    field.border = 1;
    field.heights.assign(9, 1.0f);
    terrain->Set(&field);
    struct Case {
        int classId;
        IDataSL* saved;
        const char* path;
        const char* loadedName;
    };
    const Case cases[] = {
        {ClassId::Skin, skin, "leg.skin", "leg"},
        {ClassId::BoneAnimation, clip, "walk.animation", "walk"},
        {ClassId::Terrain, terrain, "hill.terrain", "hill"},
    };
    IFactoryManager* factories = (*m_core)->GetFactoryManager();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ASSERT_TRUE(TestKit::SaveToFile(c.saved, c.path));
        c.saved->Release();

        IUnknow* out = nullptr;
        ASSERT_EQ(factories->Query(&out, c.classId, nullptr), 0);
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(out->ClassID(), c.classId);
        EXPECT_STREQ(dynamic_cast<IDataSL*>(out)->Name(), "") << "fresh and empty";
        out->Release();

        ResourceRequest request;
        request.name = c.path;
        out = nullptr;
        ASSERT_EQ(factories->Query(&out, c.classId, &request), 0);
        ASSERT_NE(out, nullptr) << "without a callback the data loads before the request returns";
        EXPECT_EQ(out->ClassID(), c.classId);
        EXPECT_STREQ(dynamic_cast<IDataSL*>(out)->Name(), c.loadedName);
        out->Release();
    }
}

// The manager finds resources by name alone; a request for another class
// under the name of loaded data gets nothing rather than that data.
TEST_F(ResourceFactoryTest, ANameHoldingDataOfAnotherClassIsRefused) {
    Start(true);
    IUnknow* mesh = nullptr;
    ASSERT_EQ(Request("tri.mesh", nullptr, &mesh), 0);
    ASSERT_NE(mesh, nullptr);
    for (int classId : {ClassId::Skin, ClassId::BoneAnimation, ClassId::Terrain}) {
        SCOPED_TRACE(classId);
        ResourceRequest request;
        request.name = "tri.mesh";
        IUnknow* out = nullptr;
        EXPECT_EQ((*m_core)->GetFactoryManager()->Query(&out, classId, &request), -1);
        EXPECT_EQ(out, nullptr);
    }
    EXPECT_EQ((*m_core)->GetResourceManager()->SetSynchronous(0), 0) << "the mode is left as it was";
    mesh->Release();
}

TEST_F(ResourceFactoryTest, UnknownDataClassesAreRefused) {
    Start(false);
    IUnknow* out = nullptr;
    ResourceRequest request;
    request.name = "tri.mesh";
    const int kNoDataClass = 26;
    EXPECT_EQ((*m_core)->GetFactoryManager()->Query(&out, kNoDataClass, &request), -1);
    EXPECT_EQ(out, nullptr);
}

}  // namespace
}  // namespace Vexa
