// Global script functions: the core's life, time, directories, memory
// counters, float limits and the script error handler.

#include <lua.hpp>

#include <cfloat>
#include <string>

#include <luabind/luabind.hpp>

#include "core/core.h"
#include "platform/clock.h"
#include "platform/directory.h"
#include "platform/memory_info.h"
#include "script/logic_system.h"
#include "script/registration.h"
#include "script/script_module.h"

namespace Vexa::Script {

namespace {

bool Startup() {
    ScriptModule::Instance().Startup();
    return true;
}

void Shutdown() { ScriptModule::Instance().Shutdown(); }

// The logic system's core when there is a logic system, else the module's.
ICore* GetCore() {
    ScriptModule& module = ScriptModule::Instance();
    if (CLogicSystem* logic = module.GetLogicSystem()) return logic->GetCore();
    return module.GetCore();
}

// Seconds since the first call; the first call answers 0. Differences of the
// 32-bit millisecond tick stay right across one wrap of the tick.
float GetSystemTime() {
    static const uint32_t base = Platform::TickCount();
    const uint32_t elapsed = Platform::TickCount() - base;
    return static_cast<float>(static_cast<double>(elapsed) * 0.001);
}

// A negative duration sleeps not at all rather than (as an unsigned
// conversion would) for ever.
void Sleep(long milliseconds) {
    if (milliseconds > 0) Platform::SleepMilliseconds(static_cast<unsigned long>(milliseconds));
}

std::string GetCurrentDirectory() { return Platform::GetCurrentDirectory(); }
bool SetCurrentDirectory(const char* path) { return Platform::SetCurrentDirectory(path); }
bool CreateDirectory(const char* path) { return Platform::CreateDirectory(path); }

float FloatMax() { return FLT_MAX; }
float FloatMin() { return FLT_MIN; }

Platform::ProcessMemoryCounters GetCurrentMemoryInfo() { return Platform::GetProcessMemoryCounters(); }

void SetDefaultPCallErrorHandler(const luabind::object& handler) {
    lua_State* L = handler.interpreter();
    handler.push(L);
    ScriptModule::Instance().SetErrorHandler(L, -1);
    lua_pop(L, 1);
}

}  // namespace

luabind::scope RegisterGlobals() {
    using namespace luabind;
    return def("setDefaultPCallErrorHandler", &SetDefaultPCallErrorHandler),
           def("GetCurrentMemoryInfo", &GetCurrentMemoryInfo),
           def("SetCurrentDirectory", &SetCurrentDirectory),
           def("GetCurrentDirectory", &GetCurrentDirectory),
           def("CreateDirectory", &CreateDirectory),
           def("Sleep", &Sleep),
           def("GetSystemTime", &GetSystemTime),
           def("Shutdown", &Shutdown),
           def("Startup", &Startup),
           def("FLT_MIN", &FloatMin),
           def("FLT_MAX", &FloatMax),
           def("GetCore", &GetCore);
}

}  // namespace Vexa::Script
