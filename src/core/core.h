#pragma once
// Core: the single engine core, made by the script global Startup and ended by
// Shutdown. It owns the factory manager, the camera, the frustum slots and
// hooks, the scene roots, the device and every object given to HoldObject;
// the module libraries it loads stay loaded until the process ends.

#include <string>
#include <vector>

#include "platform/library.h"
#include "vexa/core.h"

namespace Vexa {

class CFactoryManager;

class Core final : public ICore {
public:
    // Builds the factory manager, camera and frustum hooks, loads the engine
    // modules named in "modules.win32" (in the current directory) and creates
    // the scene.
    Core();
    ~Core() override;
    Core(const Core&) = delete;
    Core& operator=(const Core&) = delete;

    IWindow* GetWindow() override { return m_window; }
    I3Device* Get3Device() override { return m_device; }
    IFactoryManager* GetFactoryManager() override;
    INode3D* GetRoot(int index) override;
    ICamera* GetCamera(int /*index*/) override { return m_camera; }
    bool SetCamera(ICamera* camera, int index) override;
    IAABB* GetFrustum(int index) override;
    bool SetFrustum(IAABB* frustum, int index) override;
    double ReservedValue(int) override { return 0.0; }
    bool ReservedCheck(int, int) override { return false; }
    IResourceManager* GetResourceManager() override { return m_resourceManager; }
    int SetResourceManager(IResourceManager* manager) override;
    void HoldObject(IUnknow* object) override;
    void AddFrustumHook(ICoreOnUpdateFrustum* hook) override;
    void SetWindow(IWindow* window) override;

    // Releases everything the core owns, with its progress messages. Runs
    // once; the destructor calls it.
    virtual void Teardown();
    virtual bool InitScene();
    virtual bool LoadModules();
    virtual bool CreateScene();
    virtual int ReservedCount() { return 0; }
    virtual INode3D* GetExtraRoot(int index);
    virtual void SetDefaultCamera(ICamera* camera);
    virtual bool ReservedFlag1() { return true; }
    virtual bool ReservedFlag2() { return true; }
    virtual void ReservedAction() {}

    static constexpr const char* kModuleListName = "modules.win32";

    const std::vector<Platform::LibraryHandle>& Modules() const { return m_modules; }
    int FrustumHookCount() const { return static_cast<int>(m_frustumHooks.size()); }
    int HeldObjectCount() const { return static_cast<int>(m_heldObjects.size()); }

private:
    void LoadModule(const std::string& line);

    std::vector<INode3D*> m_roots;        // one reference each
    std::vector<INode3D*> m_extraRoots;   // one reference each
    IResourceManager* m_resourceManager = nullptr;
    IWindow* m_window = nullptr;          // one reference, set by the device module
    ICamera* m_camera = nullptr;
    IAABB* m_frustums[2] = {nullptr, nullptr};
    I3Device* m_device = nullptr;
    CFactoryManager* m_factoryManager = nullptr;
    std::vector<Platform::LibraryHandle> m_modules;
    std::vector<ICoreOnUpdateFrustum*> m_frustumHooks;
    std::vector<IUnknow*> m_heldObjects;
    bool m_tornDown = false;
};

}  // namespace Vexa
