// A test engine module: its class object answers the class ids below with
// small counted objects, and every query and destruction is written to a log
// that tests read through the exported TestModuleLog.

#include <string>

#include "vexa/class_ids.h"
#include "vexa/core.h"
#include "vexa/counted.h"
#include "vexa/device.h"
#include "vexa/export.h"
#include "vexa/package.h"
#include "vexa/requests.h"
#include "vexa/resource.h"
#include "vexa/resource_manager.h"
#include "doubles/recording_device.h"

#ifndef VEXA_TEST_MODULE_NAME
// The name appears in factory names and log entries, so two builds of this source loaded into one
// process write entries that can be told apart.
#define VEXA_TEST_MODULE_NAME "A"
#endif

namespace {

// Entries are joined with ';' and have no leading separator. Every object in this library writes
// to this one log until TestModuleResetLog clears it.
std::string g_log;
// Counts GetClass calls and gives each new factory its serial number, starting at 1 after a reset.
int g_getClassCalls = 0;

void Log(const std::string& entry) {
    if (!g_log.empty()) g_log += ";";
    g_log += entry;
}

// Logs "~" plus its name when its last reference goes, so tests can see exactly when the object
// was destroyed.
template <class Interface>
class Logged final : public Vexa::Counted<Interface> {
public:
    Logged(int id, std::string name) : m_id(id), m_name(std::move(name)) {}
    ~Logged() override { Log("~" + m_name); }
    int ClassID() override { return m_id; }

private:
    int m_id;
    std::string m_name;
};

class LoggedPackage final : public Vexa::Counted<Vexa::IPackage> {
public:
    ~LoggedPackage() override { Log("~package"); }
    int ClassID() override { return Vexa::ClassId::Package; }
    Vexa::IFile* Open(const char*, int) override { return nullptr; }
};

// Keeps nothing: the tests that use this module only watch its life.
class LoggedResourceManager final : public Vexa::Counted<Vexa::IResourceManager> {
public:
    ~LoggedResourceManager() override { Log("~resource-manager"); }
    int ClassID() override { return Vexa::ClassId::ResourceManager; }
    Vexa::IResource* Find(const char*) override { return nullptr; }
    void Add(Vexa::IResource*) override {}
    // It stores nothing, so it drops the callback reference it is handed straight away.
    void Attach(Vexa::IResourceCallback* callback, Vexa::IResource*) override {
        if (callback != nullptr) callback->Release();
    }
    void Detach(Vexa::IResourceCallback*) override {}
    int SetSynchronous(int) override { return 0; }
    int Update() override { return 0; }
    void SetBudget(const Vexa::ResourceBudget*) override {}
    void GetBudget(Vexa::ResourceBudget*) override {}
    int GetPendingCount() override { return 0; }
    double GetLoadedBytes() override { return 0.0; }
    int GetResourceCount() override { return 0; }
};

class LoggedDevice final : public Vexa::TestKit::RecordingDevice {
public:
    ~LoggedDevice() override { Log("~device"); }
};

class TestFactory final : public Vexa::Counted<Vexa::IUnknow> {
public:
    // With the default name, the first factory after a reset is "factoryA1".
    explicit TestFactory(int serial) : m_name(std::string("factory") + VEXA_TEST_MODULE_NAME + std::to_string(serial)) {}
    ~TestFactory() override { Log("~" + m_name); }

    // What arg means depends on the class: for a package it is read as a PackageRequest whose mode
    // is logged, or "none" when it is null. For a device, only whether it is null gets logged. An
    // unknown id returns -1 and leaves *out untouched.
    int Query(Vexa::IUnknow** out, int classId, void* arg) override {
        namespace Id = Vexa::ClassId;
        switch (classId) {
        case Id::Package: {
            const auto* request = static_cast<const Vexa::PackageRequest*>(arg);
            Log(m_name + ":package(" + (request ? std::to_string(request->mode) : std::string("none")) + ")");
            *out = new LoggedPackage();
            return 0;
        }
        case Id::MeshNode:
            Log(m_name + ":210");
            *out = new Logged<Vexa::IUnknow>(classId, std::string("object") + VEXA_TEST_MODULE_NAME);
            return 0;
        case Id::Device:
            Log(m_name + (arg != nullptr ? ":device(core)" : ":device(none)"));
            *out = new LoggedDevice();
            return 0;
        case Id::ResourceManager:
            Log(m_name + ":resource-manager");
            *out = new LoggedResourceManager();
            return 0;
        default:
            return -1;
        }
    }

private:
    std::string m_name;
};

}  // namespace

// Each call logs whether a core was given and returns a new factory with the next serial number.
// The caller receives the new object.
VEXA_EXPORT Vexa::IUnknow* GetClass(Vexa::ICore* core) {
    ++g_getClassCalls;
    Log(std::string("GetClass") + VEXA_TEST_MODULE_NAME + (core != nullptr ? "(core)" : "(null)"));
    return new TestFactory(g_getClassCalls);
}

// The pointer stays valid only until the log changes next.
VEXA_EXPORT const char* TestModuleLog() { return g_log.c_str(); }

// Also resets the serial count, so the next GetClass call makes factory number 1 again.
VEXA_EXPORT void TestModuleResetLog() {
    g_log.clear();
    g_getClassCalls = 0;
}
