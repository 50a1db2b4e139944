// The engine core: module list, factory order, frustum slots and hooks,
// held objects and teardown.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/core.h"
#include "core/factory_manager.h"
#include "core/frustum_hooks.h"
#include "support/test_support.h"
#include "vexa/camera.h"
#include "vexa/class_ids.h"
#include "vexa/device.h"

namespace Vexa {
namespace {

using TestKit::ScopedWorkDir;
using TestKit::TestModuleLog;
using TestKit::TestModulePath;

// Both names are given to TestModulePath to find a library and to TestModuleLog to read back the
// calls each one recorded.
const char kFactoryModule[] = "test_factory_module";
const char kSecondModule[] = "test_factory_module_b";

// Owning the core through unique_ptr lets EndCore run the destructor inside reset while stdout is
// being captured.
struct CoreDeleter {
    void operator()(Core* core) const { delete core; }
};
using CorePtr = std::unique_ptr<Core, CoreDeleter>;

// Builds a core in a scratch folder holding the given module list (none when
// list is null) and returns what construction printed.
std::string StartCore(CorePtr& core, const char* list) {
    // When list is null no list file is written, and capturing only around construction keeps the
    // printed text limited to what Core() prints.
    if (list != nullptr) TestKit::WriteFile(Core::kModuleListName, list);
    testing::internal::CaptureStdout();
    core.reset(new Core());
    return testing::internal::GetCapturedStdout();
}

std::string EndCore(CorePtr& core) {
    testing::internal::CaptureStdout();
    core.reset();
    return testing::internal::GetCapturedStdout();
}

class CoreTest : public testing::Test {
protected:
    void SetUp() override {
        // Both module logs are reset before every test because several tests compare a log as a
        // whole.
        TestKit::ResetTestModule(kFactoryModule);
        TestKit::ResetTestModule(kSecondModule);
        m_dir = std::make_unique<ScopedWorkDir>(testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    void TearDown() override {
        // Tests that already ended the core leave m_core empty, so teardown skips it.
        if (m_core) EndCore(m_core);
        m_dir.reset();
    }

    std::unique_ptr<ScopedWorkDir> m_dir;
    CorePtr m_core;
};

TEST_F(CoreTest, WithoutAModuleListNothingIsLoadedAndTheBuiltInFactoriesRemain) {
    const std::string out = StartCore(m_core, nullptr);
    EXPECT_EQ(out, "\"modules.win32\"\n");
    EXPECT_TRUE(m_core->Modules().empty());
    EXPECT_EQ(m_core->Get3Device(), nullptr);
    // Two factories are built in; querying Device answers -1 because no module is present to
    // supply it.
    EXPECT_EQ(static_cast<CFactoryManager*>(m_core->GetFactoryManager())->FactoryCount(), 2);
    IUnknow* out1000 = nullptr;
    EXPECT_EQ(m_core->GetFactoryManager()->Query(&out1000, ClassId::Device, m_core.get()), -1);
}

TEST_F(CoreTest, ShortAndEmptyLinesAreSkippedSilently) {
    const std::string module = TestModulePath(kFactoryModule);
    // The line list holds an empty CRLF line, a short line, a blank line, and finally the module
    // without a terminator; only the last one loads, and the skipped lines print nothing.
    const std::string list = "\r\n" + std::string("abcd\n") + "\n" + module;  // last line has no terminator
    const std::string out = StartCore(m_core, list.c_str());
    EXPECT_EQ(out, "\"modules.win32\"\nLoading module " + module + " ...OK.\n");
    EXPECT_EQ(m_core->Modules().size(), 1u);
}

TEST_F(CoreTest, LoadedModuleGetsTheCoreAndMakesTheDevice) {
    const std::string list = TestModulePath(kFactoryModule) + "\n";
    StartCore(m_core, list.c_str());
    ASSERT_NE(m_core->Get3Device(), nullptr);
    EXPECT_EQ(m_core->Get3Device()->ClassID(), ClassId::Device);
    EXPECT_NE(m_core->GetResourceManager(), nullptr);
    // GetClass, the device request, then the packages of the node and
    // resource factories, then the resource manager of the scene.
    EXPECT_EQ(TestModuleLog(kFactoryModule),
              "GetClassA(core);factoryA1:device(core);factoryA1:package(none);factoryA1:package(3);"
              "factoryA1:resource-manager");
}

TEST_F(CoreTest, FailuresAreReportedAndLoadingGoesOn) {
    const std::string missing = "./no_such_module_here.so";
    const std::string noEntry = TestModulePath("test_no_entry_module");
    const std::string good = TestModulePath(kFactoryModule);
    // The unloadable path prints FAILED, the library lacking the entry prints Missing, and loading
    // carries on, so only the good module is counted.
    const std::string list = missing + "\r\n" + noEntry + "\r\n" + good + "\r\n";
    const std::string out = StartCore(m_core, list.c_str());
    EXPECT_EQ(out, "\"modules.win32\"\n"
                   "Loading module " + missing + " ...FAILED.\n"
                   "Loading module " + noEntry + " ...Missing.\n"
                   "Loading module " + good + " ...OK.\n");
    EXPECT_EQ(m_core->Modules().size(), 1u);
    EXPECT_NE(m_core->Get3Device(), nullptr);
}

TEST_F(CoreTest, ModuleListedTwiceGivesTwoFactoriesFromOneLibrary) {
    const std::string module = TestModulePath(kFactoryModule);
    const std::string list = module + "\n" + module + "\n";
    StartCore(m_core, list.c_str());
    ASSERT_EQ(m_core->Modules().size(), 2u);
    EXPECT_EQ(m_core->Modules()[0], m_core->Modules()[1]);
    // The two built-in factories plus one per listing give 4, even though both entries point at
    // the same library.
    EXPECT_EQ(static_cast<CFactoryManager*>(m_core->GetFactoryManager())->FactoryCount(), 4);
    const std::string log = TestModuleLog(kFactoryModule);
    EXPECT_EQ(log.find("GetClassA(core);GetClassA(core);"), 0u) << log;
}

TEST_F(CoreTest, EarlierModuleAnswersFirst) {
    // The second module is listed first, so it answers the MeshNode query, and the first module's
    // log shows no query for it.
    const std::string list = TestModulePath(kSecondModule) + "\n" + TestModulePath(kFactoryModule) + "\n";
    StartCore(m_core, list.c_str());
    IUnknow* out = nullptr;
    ASSERT_EQ(m_core->GetFactoryManager()->Query(&out, ClassId::MeshNode, nullptr), 0);
    out->Release();
    EXPECT_NE(TestModuleLog(kSecondModule).find("factoryB1:210"), std::string::npos);
    EXPECT_EQ(TestModuleLog(kFactoryModule).find(":210"), std::string::npos);
}

TEST_F(CoreTest, ModuleNameWithoutExtensionOrFolderIsFoundInTheCurrentDirectory) {
    const std::string local = std::string(kFactoryModule);
    // The library is copied into the work folder as the bare name plus ".so", so the list line
    // names neither a folder nor an extension.
    TestKit::WriteFile(local + ".so", TestKit::ReadFile(TestModulePath(kFactoryModule)));
    const std::string out = StartCore(m_core, (local + "\n").c_str());
    EXPECT_EQ(out, "\"modules.win32\"\nLoading module " + local + " ...OK.\n");
    EXPECT_NE(m_core->Get3Device(), nullptr);
}

TEST_F(CoreTest, TeardownPrintsItsThreeMessagesOnly) {
    StartCore(m_core, (TestModulePath(kFactoryModule) + "\n").c_str());
    EXPECT_EQ(EndCore(m_core), "OK\nR core...OK\n");
}

TEST_F(CoreTest, TeardownReleasesResourceManagerDeviceThenFactories) {
    StartCore(m_core, (TestModulePath(kFactoryModule) + "\n").c_str());
    // The log is cleared after startup so that only teardown entries are compared: resource
    // manager, device, both packages, then the factory.
    TestKit::ResetTestModule(kFactoryModule);
    EndCore(m_core);
    EXPECT_EQ(TestModuleLog(kFactoryModule), "~resource-manager;~device;~package;~package;~factoryA1");
}

TEST_F(CoreTest, HeldObjectsLiveUntilTeardown) {
    StartCore(m_core, nullptr);
    bool destroyed = false;
    auto* object = new TestKit::TrackedObject(&destroyed);
    // The core keeps its own reference, so after the caller's Release the object survives until
    // the core is destroyed.
    m_core->HoldObject(object);
    object->Release();
    EXPECT_FALSE(destroyed);
    EndCore(m_core);
    EXPECT_TRUE(destroyed);
}

TEST_F(CoreTest, CameraIsTheSameForEveryIndexAndCanBeCleared) {
    StartCore(m_core, nullptr);
    ASSERT_NE(m_core->GetCamera(0), nullptr);
    EXPECT_EQ(m_core->GetCamera(0)->ClassID(), 16);
    // The index is ignored for cameras: 5 and -1 give the same camera as 0, and clearing one
    // clears it for every index.
    EXPECT_EQ(m_core->GetCamera(5), m_core->GetCamera(0));
    EXPECT_EQ(m_core->GetCamera(-1), m_core->GetCamera(0));
    EXPECT_TRUE(m_core->SetCamera(nullptr, 3));
    EXPECT_EQ(m_core->GetCamera(0), nullptr);
}

TEST_F(CoreTest, FrustumSlotsReachTheHooksOfTheirIndex) {
    StartCore(m_core, nullptr);
    EXPECT_EQ(m_core->FrustumHookCount(), 6);
    auto* f = new TestKit::PlainAABB();
    auto* g = new TestKit::PlainAABB();

    // Slot 1 feeds the mesh, sphere, cylinder and spline hooks, and the count rises from 1 to 2, a
    // single reference for the slot.
    EXPECT_TRUE(m_core->SetFrustum(f, 1));
    EXPECT_EQ(m_core->GetFrustum(1), f);
    EXPECT_EQ(f->Count(), 2);
    EXPECT_EQ(CMeshOnUpdateFrustum::Current(), f);
    EXPECT_EQ(CSphereOnUpdateFrustum::Current(), f);
    EXPECT_EQ(CylinderOnUpdateFrustum::Current(), f);
    EXPECT_EQ(CSplineOnUpdateFrustum::Current(), f);

    // Slot 0 feeds the terrain and light hooks and leaves what slot 1 set in place.
    EXPECT_TRUE(m_core->SetFrustum(g, 0));
    EXPECT_EQ(CMeshOnUpdateFrustum::Current(), f);
    EXPECT_EQ(CTerrainOnUpdateFrustum::Current(), g);
    EXPECT_EQ(CLightOnUpdateFrustum::Current(), g);

    // Slot 2 does not exist, so the set fails and nothing is stored there.
    EXPECT_FALSE(m_core->SetFrustum(f, 2));
    EXPECT_EQ(m_core->GetFrustum(2), nullptr);
    EXPECT_EQ(m_core->GetFrustum(-1), nullptr);

    // Teardown gives up each slot's reference, bringing both counts back to the caller's 1, and
    // clears the hooks.
    EndCore(m_core);
    EXPECT_EQ(f->Count(), 1);
    EXPECT_EQ(g->Count(), 1);
    EXPECT_EQ(CMeshOnUpdateFrustum::Current(), nullptr);
    f->Release();
    g->Release();
}

TEST_F(CoreTest, FrustumHookClassIdsAreDistinct) {
    CMeshOnUpdateFrustum mesh;
    CTerrainOnUpdateFrustum terrain;
    CLightOnUpdateFrustum light;
    EXPECT_NE(mesh.ClassID(), terrain.ClassID());
    EXPECT_NE(terrain.ClassID(), light.ClassID());
    EXPECT_NE(mesh.ClassID(), 0);
}

// Roots at -1 and 7 lie outside the list, and a core without modules has no extra root at 0.
TEST_F(CoreTest, RootsOutsideTheListAreNull) {
    StartCore(m_core, nullptr);
    EXPECT_EQ(m_core->GetRoot(-1), nullptr);
    EXPECT_EQ(m_core->GetRoot(7), nullptr);
    EXPECT_EQ(m_core->GetExtraRoot(0), nullptr);
}

}  // namespace
}  // namespace Vexa
