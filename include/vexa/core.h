#pragma once
// The engine core as every module sees it. Not reference counted: the script
// module entry creates and destroys the single core.

#include "vexa/interfaces.h"
#include "vexa/unknown.h"

namespace Vexa {

class VEXA_INTERFACE ICore {
public:
    virtual ~ICore() = default;
    virtual IWindow* GetWindow() = 0;                       // borrowed
    virtual I3Device* Get3Device() = 0;                     // borrowed
    virtual IFactoryManager* GetFactoryManager() = 0;       // borrowed
    virtual INode3D* GetRoot(int index) = 0;                // borrowed; null out of range
    virtual ICamera* GetCamera(int index) = 0;              // borrowed; one camera for every index
    virtual bool SetCamera(ICamera* camera, int index) = 0;
    virtual IAABB* GetFrustum(int index) = 0;               // borrowed; slots 0 and 1
    virtual bool SetFrustum(IAABB* frustum, int index) = 0;
    virtual double ReservedValue(int) = 0;
    virtual bool ReservedCheck(int a, int b) = 0;
    virtual IResourceManager* GetResourceManager() = 0;     // borrowed
    virtual int SetResourceManager(IResourceManager* manager) = 0;
    // The core keeps one reference to object until its teardown.
    virtual void HoldObject(IUnknow* object) = 0;
    // The core keeps one reference to hook and calls it from SetFrustum.
    virtual void AddFrustumHook(ICoreOnUpdateFrustum* hook) = 0;
    // The window the device module made (GetWindow answers it): the core
    // adds a reference to the new window before releasing the old one, and
    // releases it at teardown before the device.
    virtual void SetWindow(IWindow* window) = 0;
};

// Told of every frustum the core is given; nodes read what the hooks record.
class VEXA_INTERFACE ICoreOnUpdateFrustum : public IUnknow {
public:
    virtual void OnUpdateFrustum(ICore* core, IAABB* frustum, int index) = 0;
};

// The entry every engine module exports: returns the module's class object
// (a factory) with one reference that passes to the caller, or null.
using GetClassFunction = IUnknow* (*)(ICore* core);
constexpr const char* kGetClassSymbol = "GetClass";

}  // namespace Vexa
