// The resources module's manager, inside a core that loaded it from the
// module list: queued and synchronous loading, delivery to callbacks once,
// nearest-first order, unloading idle data over the memory budget, and the
// reference rules of callbacks (detaching, one-shot callbacks, teardown).

#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <string>
#include <vector>

#include "doubles/recording_callback.h"
#include "geometry/resource.h"
#include "platform/clock.h"
#include "support/quiet_core.h"
#include "support/test_support.h"
#include "vexa/camera.h"
#include "vexa/data_sl.h"
#include "vexa/file.h"
#include "vexa/resource_manager.h"

namespace Vexa {
namespace {

using TestKit::ScopedWorkDir;

// Data that keeps the bytes of its file.
class BytesData final : public Counted<IDataSL> {
public:
    // Only loading is needed here: Copy gives null and Save fails. Load sizes the buffer from
    // Length() and succeeds only when Read returns exactly that many bytes.
    IDataSL* Copy() override { return nullptr; }
    const char* Name() override { return ""; }
    void SetLoadFlags(short) override {}
    bool Save(IFile*) override { return false; }
    bool Load(IFile* file) override {
        bytes.resize(static_cast<std::size_t>(file->Length()));
        return file->Read(bytes.data(), static_cast<int>(bytes.size())) == static_cast<int>(bytes.size());
    }
    std::string bytes;
};

// CDataResource makes its data objects through this function, given as a template argument.
IUnknow* NewBytesData() { return new BytesData(); }
using BytesResource = CDataResource<&NewBytesData>;

using CallbackLog = TestKit::CallbackRecord;

// The texts of the data objects a callback was given.
std::vector<std::string> Texts(const CallbackLog& log) {
    // "<null>" marks a delivered object that is not a BytesData, so a comparison shows it rather
    // than crashing.
    std::vector<std::string> texts;
    for (IUnknow* data : log.loads) {
        auto* bytes = dynamic_cast<BytesData*>(data);
        texts.push_back(bytes != nullptr ? bytes->bytes : "<null>");
    }
    return texts;
}

class ResourceManagerTest : public testing::Test {
protected:
    void SetUp() override {
        m_dir = std::make_unique<ScopedWorkDir>(testing::UnitTest::GetInstance()->current_test_info()->name());
        TestKit::WriteFile("modules.win32",
                           TestKit::EngineModulePath("package") + "\n" + TestKit::EngineModulePath("resources") + "\n");
        m_core = std::make_unique<TestKit::QuietCore>();
        // A null manager means the resources module was not loaded from the module list.
        m_manager = (*m_core)->GetResourceManager();
        ASSERT_NE(m_manager, nullptr) << "the resources module makes the manager";
    }
    void TearDown() override {
        // The core is torn down before the working folder goes away.
        m_core.reset();
        m_dir.reset();
    }

    // A resource for a file holding text, added to the manager.
    IResource* AddResource(const std::string& name, const std::string& text) {
        TestKit::WriteFile(name, text);
        auto* resource = new BytesResource(name.c_str(), 0, m_core->get());
        m_manager->Add(resource);
        // The pointer is used after this Release, so the tests rely on the manager keeping the
        // resource alive.
        resource->Release();
        return resource;
    }
    void Attach(IResource* resource, CallbackLog* log, Vector3 at = Vector3(0, 0, 0), int state = 3) {
        m_manager->Attach(new TestKit::RecordingCallback(log, at, state), resource);
    }
    void SetBudget(double frameMilliseconds, double idleSeconds, double memoryBytes) {
        // The fields are, in order: frame milliseconds, idle seconds, and memory bytes.
        ResourceBudget budget{frameMilliseconds, idleSeconds, memoryBytes};
        m_manager->SetBudget(&budget);
    }

    // Callbacks outlive the test body (the manager ends them at teardown):
    // what they report lives here.
    CallbackLog& NewLog() { return m_logs.emplace_back(); }

    // A std::list, so references returned by NewLog stay valid as more logs are added.
    std::list<CallbackLog> m_logs;
    std::unique_ptr<ScopedWorkDir> m_dir;
    std::unique_ptr<TestKit::QuietCore> m_core;
    // This points into the core and is not usable after m_core is reset.
    IResourceManager* m_manager = nullptr;
};

// Two callbacks on one resource make one pending request. Update returns the number of loads, here
// 1, and both callbacks get the same data. The loaded size of 5 is the length of "alpha".
TEST_F(ResourceManagerTest, QueuedRequestsLoadOnUpdateAndReachEachCallbackOnce) {
    IResource* resource = AddResource("a.bin", "alpha");
    CallbackLog& first = NewLog();
    CallbackLog& second = NewLog();
    Attach(resource, &first);
    Attach(resource, &second);
    EXPECT_EQ(m_manager->GetPendingCount(), 1);
    EXPECT_EQ(resource->GetData(), nullptr) << "nothing loads before the frame";
    EXPECT_TRUE(first.loads.empty());

    EXPECT_EQ(m_manager->Update(), 1);
    EXPECT_EQ(Texts(first), std::vector<std::string>{"alpha"});
    EXPECT_EQ(Texts(second), std::vector<std::string>{"alpha"});
    EXPECT_NE(resource->GetState() & ResourceState::Loaded, 0);
    EXPECT_EQ(m_manager->GetLoadedBytes(), 5.0);

    // With nothing pending, a second Update loads nothing and tells no callback again.
    EXPECT_EQ(m_manager->Update(), 0);
    EXPECT_EQ(first.loads.size(), 1u) << "delivered once";
    EXPECT_EQ(m_manager->Find("a.bin"), resource);
    EXPECT_EQ(m_manager->Find("b.bin"), nullptr);
}

TEST_F(ResourceManagerTest, SynchronousRequestsDeliverBeforeReturningButNeverTwice) {
    // SetSynchronous returns the previous setting: 0 here, and 1 when it is switched back below.
    EXPECT_EQ(m_manager->SetSynchronous(1), 0);
    IResource* resource = AddResource("s.bin", "sync");
    ASSERT_NE(resource->GetData(), nullptr) << "loaded by Add";
    CallbackLog& log = NewLog();
    Attach(resource, &log);
    EXPECT_EQ(Texts(log), std::vector<std::string>{"sync"}) << "the requester's callback gets the fresh data at once";

    // A later requester finds the data loaded and takes it directly.
    ASSERT_EQ(m_manager->Find("s.bin"), resource);
    CallbackLog& later = NewLog();
    Attach(resource, &later);
    // The data was already loaded and delivered, so attaching again delivers nothing.
    EXPECT_TRUE(later.loads.empty());
    EXPECT_EQ(m_manager->SetSynchronous(0), 1);
    EXPECT_EQ(m_manager->GetPendingCount(), 0);
}

// Even when the file is missing, the resource is marked Loaded, and the callback gets a data
// object with no bytes.
TEST_F(ResourceManagerTest, AMissingFileStillLoadsAnEmptyDataObject) {
    auto* resource = new BytesResource("missing.bin", 0, m_core->get());
    m_manager->Add(resource);
    resource->Release();
    CallbackLog& log = NewLog();
    Attach(resource, &log);
    m_manager->Update();
    EXPECT_EQ(Texts(log), std::vector<std::string>{""});
    EXPECT_NE(resource->GetState() & ResourceState::Loaded, 0);
}

// The camera sits at the origin looking down -z. Requests at distances 100, 1 and 10 lie along
// that axis. With a 0 ms frame budget, each Update loads one request, and the order of first
// delivery must be nearest first.
TEST_F(ResourceManagerTest, TheNearestRequestsLoadFirstWithinTheFrameBudget) {
    Vector3 eye(0, 0, 0), view(0, 0, -1), up(0, 1, 0);
    (*m_core)->GetCamera(0)->Create(&eye, &view, &up);
    SetBudget(0.0, 30.0, 1e9);  // one load per frame
    std::vector<std::string> order;
    struct Request {
        const char* name;
        float distance;
    } requests[] = {{"far.bin", 100}, {"near.bin", 1}, {"middle.bin", 10}};
    std::vector<CallbackLog*> logs;
    for (const Request& r : requests) {
        IResource* resource = AddResource(r.name, r.name);
        logs.push_back(&NewLog());
        Attach(resource, logs.back(), Vector3(0, 0, -r.distance));
    }
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_EQ(m_manager->Update(), 1);
        // A text is added to the order only the first time its log holds a load.
        for (CallbackLog* log : logs)
            if (log->loads.size() == 1 && std::find(order.begin(), order.end(), Texts(*log)[0]) == order.end())
                order.push_back(Texts(*log)[0]);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"near.bin", "middle.bin", "far.bin"}));
    EXPECT_EQ(m_manager->GetPendingCount(), 0);
}

// Two 10-byte resources total 20 bytes. Under a 15-byte budget with a 1 ms idle limit and a 20 ms
// sleep, the unreferenced one is unloaded, leaving 20 - 10 = 10 bytes. The one whose data has an
// extra reference counts as in use and stays.
TEST_F(ResourceManagerTest, IdleDataOverTheMemoryBudgetIsUnloadedAndAskedForAgain) {
    IResource* idle = AddResource("idle.bin", "0123456789");
    IResource* used = AddResource("used.bin", "abcdefghij");
    CallbackLog& idleLog = NewLog();
    CallbackLog& usedLog = NewLog();
    Attach(idle, &idleLog);
    Attach(used, &usedLog);
    m_manager->Update();
    ASSERT_EQ(m_manager->GetLoadedBytes(), 20.0);
    IUnknow* holder = used->GetData();  // a node holds this one
    holder->AddRef();

    SetBudget(4.0, 0.001, 15.0);
    Platform::SleepMilliseconds(20);
    m_manager->Update();
    EXPECT_EQ(idle->GetData(), nullptr) << "idle and over budget";
    EXPECT_EQ(idleLog.unloads, 1);
    EXPECT_EQ(used->GetData(), holder) << "data in use stays";
    EXPECT_EQ(usedLog.unloads, 0);
    EXPECT_EQ(m_manager->GetLoadedBytes(), 10.0);
    holder->Release();

    // A new request for the unloaded resource queues it again.
    ASSERT_EQ(m_manager->Find("idle.bin"), idle);
    CallbackLog& again = NewLog();
    Attach(idle, &again);
    EXPECT_EQ(m_manager->GetPendingCount(), 1);
    // A generous budget is set again so the reloaded data is not unloaded in the same frame.
    SetBudget(4.0, 30.0, 1e9);
    m_manager->Update();
    EXPECT_EQ(Texts(again), std::vector<std::string>{"0123456789"});
    EXPECT_EQ(idleLog.loads.size(), 2u) << "the first callback is told again too";
}

// The callback is built directly so its pointer can be passed to Detach. The second Detach is on a
// callback the manager no longer knows, and nothing more happens.
TEST_F(ResourceManagerTest, CallbackReferencesEndWithDetachOneShotDeliveryOrTheManager) {
    IResource* resource = AddResource("r.bin", "data");
    CallbackLog& detached = NewLog();
    CallbackLog& oneShot = NewLog();
    CallbackLog& kept = NewLog();
    auto* callback = new TestKit::RecordingCallback(&detached, Vector3(0, 0, 0));
    m_manager->Attach(callback, resource);
    m_manager->Detach(callback);
    EXPECT_TRUE(detached.destroyed) << "Detach drops the manager's reference";
    m_manager->Detach(callback);  // unknown now: ignored

    // Adding the OneShot bit makes this callback end once it has received its delivery.
    Attach(resource, &oneShot, Vector3(0, 0, 0), 3 | CallbackState::OneShot);
    Attach(resource, &kept);
    m_manager->Update();
    EXPECT_EQ(oneShot.loads.size(), 1u);
    EXPECT_TRUE(oneShot.destroyed) << "a one-shot callback ends after its delivery";
    EXPECT_FALSE(kept.destroyed);

    // Resetting the core ends the manager; m_manager is not used after this.
    m_core.reset();
    EXPECT_TRUE(kept.destroyed) << "the manager's end releases what it kept";
}

// An id of 0 means the id is taken from NameHash of the name; a nonzero id such as 77 is kept as
// given. The resources are built with no core.
TEST(ResourceTest, IdsComeFromTheNameHashUnlessGiven) {
    EXPECT_EQ(CResource::NameHash(""), 0);
    EXPECT_EQ(static_cast<uint32_t>(CResource::NameHash("abc")), 0x84F09160u);
    BytesResource hashed("abc", 0, nullptr), given("abc", 77, nullptr);
    EXPECT_EQ(static_cast<uint32_t>(hashed.GetID()), 0x84F09160u);
    EXPECT_EQ(given.GetID(), 77);
    EXPECT_STREQ(given.GetName(), "abc");
    EXPECT_EQ(given.GetState(), 3);
}

// Idle time is 0 before any load. Load(nullptr) still leaves an empty data object and sets Loaded.
// Touch followed by a sleep gives a positive idle time. An extra reference on the data brings it
// back to 0. Unload clears the data and the Loaded bit.
TEST(ResourceTest, IdleTimeCountsOnlyWhileTheResourceAloneHoldsItsData) {
    BytesResource resource("x", 0, nullptr);
    EXPECT_EQ(resource.GetIdleTime(), 0.0) << "nothing loaded";
    resource.Load(nullptr);
    EXPECT_NE(resource.GetData(), nullptr) << "a failed load keeps an empty data object";
    EXPECT_EQ(resource.GetState(), 3 | ResourceState::Loaded);
    resource.Touch();
    Platform::SleepMilliseconds(20);
    EXPECT_GT(resource.GetIdleTime(), 0.0);
    IUnknow* data = resource.GetData();
    data->AddRef();
    EXPECT_EQ(resource.GetIdleTime(), 0.0) << "shared data is in use";
    data->Release();
    resource.Unload();
    EXPECT_EQ(resource.GetData(), nullptr);
    EXPECT_EQ(resource.GetState(), 3);
}

}  // namespace
}  // namespace Vexa
