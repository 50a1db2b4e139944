#pragma once
// CLogicSystem: the main module's class object, made by its GetClass for the
// core that loads it. It turns window input into calls of the script
// functions registered for each event type, creates the script-side classes
// of the main module by id, and offers scripts the engine's creation
// services. The core holds it (HoldObject) and, through the factory manager,
// owns the reference GetClass returned.

#include <map>
#include <vector>

#include <luabind/object.hpp>

#include "vexa/counted.h"
#include "vexa/logic_system.h"

namespace Vexa {

class ISceneObject;

class CLogicSystem final : public Counted<ILogicSystem> {
public:
    explicit CLogicSystem(ICore* core);
    ~CLogicSystem() override;
    CLogicSystem(const CLogicSystem&) = delete;
    CLogicSystem& operator=(const CLogicSystem&) = delete;

    int ClassID() override;
    // Creates the script-side classes of the main module (see the table in
    // logic_system.cpp); 7010 answers the logic system itself.
    int Query(IUnknow** out, int classId, void* arg) override;

    int OnCursorEvent(MouseCursorArg* arg) override;
    int OnWheelEvent(MouseWheelArg* arg) override;
    int OnMotionEvent(MouseMotionArg* arg) override;
    int OnButtonEvent1(MouseButtonArg* arg) override;
    int OnKeyEvent1(KeyCharArg* arg) override;
    int OnKeyEvent2(KeyCharArg* arg) override;
    int OnButtonEvent3(MouseButtonArg* arg) override;
    int OnButtonEvent4(MouseButtonArg* arg) override;
    int OnResizeEvent(WindowResizeArg* arg) override;
    int OnIntegerEvent(int value) override;
    int OnPlainEvent() override;

    int SetSceneObject(IUnknow* object) override;
    IUnknow* GetSceneObject() override { return m_sceneObject; }
    ICore* GetCore() override { return m_core; }
    IPackage* CreatePackage(int mode, const char* name, const char* password) override;
    IUnknow* CreateClass(int classId) override;
    IUnknow* CreateResource(int classId, LuaQueryResourceArg* query) override;
    int Reserved(void*) override { return 0; }
    IM2Archive* CreateArchive(const char* name) override;
    int AddInputCallback(int type, const luabind::object& function) override;
    void GetRayDir(Vector3* nearPoint, Vector3* farPoint, Vector3* screen) override;
    MatriX4 GetCurrentMatrix(int which) override;

    // Forgets every script callback: the script state is closing.
    void DropScriptReferences();

    // A creator of one class id: object in *out, 0 or -1.
    using Creator = int (*)(CLogicSystem& system, IUnknow** out, void* arg);
    struct Entry {
        int classId;
        Creator create;
    };

private:
    // Calls every function registered for type, in registration order, with
    // the given argument (none for the plain event); 0 when one of them answered 0, else -1. A
    // function that fails or answers something else than a number counts as
    // not handled (its error has reached the error handler).
    template <class... Args>
    int Dispatch(int type, const Args&... args);
    I3Device* Device() const;

    ICore* m_core;                      // borrowed
    IUnknow* m_sceneObject = nullptr;   // one reference
    IUnknow* m_companion = nullptr;     // one reference (class 7001)
    std::map<int, std::vector<luabind::object>> m_callbacks;
};

}  // namespace Vexa
