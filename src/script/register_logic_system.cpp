// Script classes of the logic system: ILogicSystem, QueryResourceArg and the
// timers, with the globals GetLogicSystem and GetTimer.

#include <luabind/luabind.hpp>

#include "script/logic_system.h"
#include "script/registration.h"
#include "script/script_module.h"
#include "vexa/archive.h"
#include "vexa/package.h"

namespace Vexa::Script {

namespace {

// Asks the ScriptModule singleton on every call, so a script gets the logic system the module
// holds at that moment. A null pointer reaches Lua as nil.
CLogicSystem* GetLogicSystem() { return ScriptModule::Instance().GetLogicSystem(); }

// Passes the index on unchecked. Any range rule and the result for a bad index are
// ScriptModule::GetTimer's.
CMyTimer* GetTimer(int index) { return ScriptModule::Instance().GetTimer(index); }

}  // namespace

// Returns the logic system, request record and timer classes in one scope, along with the two
// global accessors defined above.
luabind::scope RegisterLogicSystem() {
    using namespace luabind;
    // CLogicSystem is published under the interface name ILogicSystem with IUnknow as base, so
    // scripts also get ClassID, AddRef and Release on it. QueryResourceArg has a default
    // constructor, so a script builds the request and fills sName, sPackage and sPasswd. ITimer
    // has no constructor, so scripts obtain timers only through GetTimer.
    return class_<CLogicSystem, IUnknow>("ILogicSystem")
               .def("AddInputCallback", &CLogicSystem::AddInputCallback)
               .def("CreateArchive", &CLogicSystem::CreateArchive)
               .def("CreatePackage", &CLogicSystem::CreatePackage)
               .def("CreateClass", &CLogicSystem::CreateClass)
               .def("CreateResource", &CLogicSystem::CreateResource)
               .def("GetCurrentMatrix", &CLogicSystem::GetCurrentMatrix)
               .def("GetRayDir", &CLogicSystem::GetRayDir),
           class_<LuaQueryResourceArg>("QueryResourceArg")
               .def(constructor<>())
               .def_readwrite("sName", &LuaQueryResourceArg::sName)
               .def_readwrite("sPackage", &LuaQueryResourceArg::sPackage)
               .def_readwrite("sPasswd", &LuaQueryResourceArg::sPasswd),
           class_<CMyTimer>("ITimer")
               .def("AddEvent", &CMyTimer::AddEvent)
               .def("KillEvent", &CMyTimer::KillEvent)
               .def("UpdateEvent", &CMyTimer::UpdateEvent),
           def("GetLogicSystem", &GetLogicSystem),
           def("GetTimer", &GetTimer);
}

}  // namespace Vexa::Script
