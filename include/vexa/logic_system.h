#pragma once
// The logic system: the main module's class object. It turns window input
// into calls of script functions and offers scripts the engine's creation
// services.

#include <string>

#include "vexa/input_event.h"
#include "vexa/interfaces.h"
#include "vexa/math/matrix4.h"
#include "vexa/math/vector3.h"

namespace luabind::adl {
class object;
}

namespace Vexa {

class IPackage;
class IM2Archive;

// A script's resource query ("QueryResourceArg"); only the name is used.
struct LuaQueryResourceArg {
    std::string sPackage;
    std::string sPasswd;
    std::string sName;
};

// The scene object a sibling module hands to the logic system (a game or
// physics scene): its node hangs under scene root 0 while it is set. Its
// node accessor is the tenth operation of its table.
class VEXA_INTERFACE ISceneObject : public IUnknow {
public:
    virtual void SceneReserved1() = 0;
    virtual void SceneReserved2() = 0;
    virtual void SceneReserved3() = 0;
    virtual void SceneReserved4() = 0;
    virtual void SceneReserved5() = 0;
    virtual void SceneReserved6() = 0;
    virtual void SceneReserved7() = 0;
    virtual void SceneReserved8() = 0;
    virtual void SceneReserved9() = 0;
    // The object's node (borrowed), or null.
    virtual INode3D* GetNode() = 0;
};

class VEXA_INTERFACE ILogicSystem : public InputEvent {
public:
    // The object whose node hangs under scene root 0; one reference kept.
    virtual int SetSceneObject(IUnknow* object) = 0;
    virtual IUnknow* GetSceneObject() = 0;                   // borrowed
    virtual ICore* GetCore() = 0;                            // borrowed
    // New references, or null.
    virtual IPackage* CreatePackage(int mode, const char* name, const char* password) = 0;
    virtual IUnknow* CreateClass(int classId) = 0;
    virtual IUnknow* CreateResource(int classId, LuaQueryResourceArg* query) = 0;
    virtual int Reserved(void* arg) = 0;
    virtual IM2Archive* CreateArchive(const char* name) = 0;
    // 0 when the function was registered for the event type; -1 for types above 100.
    virtual int AddInputCallback(int type, const luabind::adl::object& function) = 0;
    // The picking ray through the window point screen (x, y), from the near
    // to the far plane, in world coordinates.
    virtual void GetRayDir(Vector3* nearPoint, Vector3* farPoint, Vector3* screen) = 0;
    // 0: projection, 1: model-view, 2: window to normalised coordinates;
    // anything else the identity.
    virtual MatriX4 GetCurrentMatrix(int which) = 0;
};

}  // namespace Vexa
