#pragma once
// The module-wide state of the script bridge: the Lua state given to the
// last entry call, the engine core, the current logic system and the script
// error handler. Script references held here are dropped when that Lua state
// closes, so nothing touches a closed state.

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "script/script_timer.h"

struct lua_State;

namespace Vexa {
class Core;
class ICore;
class CLogicSystem;
}  // namespace Vexa

namespace Vexa::Script {

class ScriptModule {
public:
    static ScriptModule& Instance();

    lua_State* State() const { return m_state; }
    // Remembers L and arranges for OnStateClosed when L closes.
    void SetState(lua_State* L);

    Core* GetCore() const { return m_core; }
    // Constructs a new core (which loads the modules). A core still running
    // is ended first, as Shutdown ends it: left running it would be lost,
    // with its modules' objects and its logic system.
    void Startup();
    // Ends the core, if any: it releases everything it owns and stays behind
    // as an empty shell (no device, window, roots or camera) for scripts that
    // kept it, until the module's state closes. The script holds the core as
    // a plain pointer, so freeing it here would leave such a script calling
    // into freed memory.
    void Shutdown();

    CLogicSystem* GetLogicSystem() const { return m_logicSystem; }
    void SetLogicSystem(CLogicSystem* logicSystem) { m_logicSystem = logicSystem; }

    // The script error handler: a registry reference in the module's state
    // (LUA_NOREF when none). Any value is stored; only a function is called.
    void SetErrorHandler(lua_State* L, int valueIndex);
    void ClearErrorHandler();
    // Pushes the stored handler onto L when it is a function of that state;
    // returns whether it did.
    bool PushErrorHandler(lua_State* L) const;

    // Script timer index (0 to 2; the three are made together on first use),
    // or null for any other index.
    CMyTimer* GetTimer(int index);

    // Called with the closing state before its references become invalid.
    void AddCloseListener(std::function<void(lua_State*)> listener);

private:
    ScriptModule() = default;
    static int OnStateClosed(lua_State* L);

    lua_State* m_state = nullptr;
    Core* m_core = nullptr;
    CLogicSystem* m_logicSystem = nullptr;
    int m_errorHandlerRef = -2;  // LUA_NOREF
    lua_State* m_errorHandlerState = nullptr;  // main thread owning the reference
    std::vector<std::function<void(lua_State*)>> m_closeListeners;
    std::unique_ptr<std::array<CMyTimer, 3>> m_timers;
    std::vector<std::unique_ptr<Core>> m_endedCores;  // torn down, freed when the state closes
};

}  // namespace Vexa::Script
