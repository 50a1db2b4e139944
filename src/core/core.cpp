#include "core/core.h"

#include <cstdio>

#include "core/factory_manager.h"
#include "core/frustum_hooks.h"
#include "core/builtin_factories.h"
#include "io/file.h"
#include "scene/environment_node.h"
#include "scene/camera.h"
#include "vexa/aabb.h"
#include "vexa/window.h"
#include "vexa/camera.h"
#include "vexa/class_ids.h"
#include "vexa/device.h"
#include "vexa/node.h"
#include "vexa/resource_manager.h"

namespace Vexa {

namespace {

// Module lines shorter than this are skipped (blank lines, stray bytes).
constexpr std::size_t kShortestModuleLine = 5;

void Print(const char* text) {
    std::fputs(text, stdout);
    std::fflush(stdout);
}

}  // namespace

Core::Core() {
    m_factoryManager = new CFactoryManager();
    // The default camera: the core holds the creator's reference.
    m_camera = new Camera2();
    AddFrustumHooks(this);
    LoadModules();
    InitScene();
}

Core::~Core() { Teardown(); }

IFactoryManager* Core::GetFactoryManager() { return m_factoryManager; }

INode3D* Core::GetRoot(int index) {
    if (index < 0 || index >= static_cast<int>(m_roots.size())) return nullptr;
    return m_roots[index];
}

INode3D* Core::GetExtraRoot(int index) {
    if (index < 0 || index >= static_cast<int>(m_extraRoots.size())) return nullptr;
    return m_extraRoots[index];
}

bool Core::SetCamera(ICamera* camera, int /*index*/) {
    AssignRef(m_camera, camera);
    return true;
}

void Core::SetDefaultCamera(ICamera* camera) { AssignRef(m_camera, camera); }

IAABB* Core::GetFrustum(int index) {
    if (index < 0 || index > 1) return nullptr;
    return m_frustums[index];
}

bool Core::SetFrustum(IAABB* frustum, int index) {
    if (index < 0 || index > 1) return false;
    AssignRef(m_frustums[index], frustum);
    // By index: a hook may add hooks while it is told.
    for (std::size_t i = 0; i < m_frustumHooks.size(); ++i)
        m_frustumHooks[i]->OnUpdateFrustum(this, frustum, index);
    return true;
}

int Core::SetResourceManager(IResourceManager* manager) {
    AssignRef(m_resourceManager, manager);
    return 0;
}

void Core::HoldObject(IUnknow* object) {
    if (object == nullptr) return;
    object->AddRef();
    m_heldObjects.push_back(object);
}

void Core::AddFrustumHook(ICoreOnUpdateFrustum* hook) {
    if (hook == nullptr) return;
    hook->AddRef();
    m_frustumHooks.push_back(hook);
}

void Core::SetWindow(IWindow* window) { AssignRef(m_window, window); }

bool Core::LoadModules() {
    std::printf("\"%s\"\n", kModuleListName);
    std::fflush(stdout);

    cFile list;
    if (list.Open(kModuleListName, cFile::Mode::Read)) {
        while (!list.IsEOF()) {
            const std::string line = list.ReadLine();
            if (line.size() < kShortestModuleLine) continue;
            LoadModule(line);
        }
        list.Close();
    }

    IUnknow* device = nullptr;
    m_factoryManager->Query(&device, ClassId::Device, static_cast<ICore*>(this));
    m_device = AdoptAs<I3Device>(device);

    // Registered after the modules, so that a module can take over any id.
    AddBuiltinFactories(this, m_factoryManager);
    return true;
}

void Core::LoadModule(const std::string& line) {
    Platform::LibraryHandle library = Platform::LoadLibrary(line);
    std::printf("Loading module %s ...", line.c_str());
    if (library == nullptr) {
        Print("FAILED.\n");
        std::fprintf(stderr, "%s\n", Platform::LastLibraryError().c_str());
        return;
    }
    auto getClass = reinterpret_cast<GetClassFunction>(Platform::GetProcAddress(library, kGetClassSymbol));
    if (getClass == nullptr) {
        Print("Missing.\n");
        Platform::FreeLibrary(library);
        return;
    }
    Print("OK.\n");
    // The manager takes over the class object's reference.
    m_factoryManager->AddFactory(getClass(this));
    m_modules.push_back(library);
}

bool Core::InitScene() { return CreateScene(); }

bool Core::CreateScene() {
    IUnknow* manager = nullptr;
    m_factoryManager->Query(&manager, ClassId::ResourceManager, nullptr);
    IResourceManager* resourceManager = AdoptAs<IResourceManager>(manager);
    SafeRelease(m_resourceManager);
    m_resourceManager = resourceManager;
    // Root 0: the environment root; the list takes over its reference.
    m_roots.push_back(new CEnvironmentNode(this));
    return true;
}

void Core::Teardown() {
    if (m_tornDown) return;
    m_tornDown = true;

    // The lists keep their length; their entries are cleared.
    for (INode3D*& root : m_extraRoots) SafeRelease(root);
    for (INode3D*& root : m_roots) SafeRelease(root);

    Print("OK\n");
    Print("R core...");

    SafeRelease(m_resourceManager);
    // The window draws through the device: it goes first.
    SafeRelease(m_window);
    SafeRelease(m_device);
    SafeRelease(m_factoryManager);
    SafeRelease(m_camera);
    SafeRelease(m_frustums[0]);
    SafeRelease(m_frustums[1]);
    // What the hooks recorded pointed at the frustums just released.
    ForgetRecordedFrustums();

    // Detach each list before releasing: an ending object may call back.
    std::vector<ICoreOnUpdateFrustum*> hooks;
    hooks.swap(m_frustumHooks);
    for (ICoreOnUpdateFrustum* hook : hooks) hook->Release();

    std::vector<IUnknow*> held;
    held.swap(m_heldObjects);
    for (IUnknow* object : held) object->Release();

    Print("OK\n");
}

}  // namespace Vexa
