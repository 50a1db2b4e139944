/*
 * Keeps one process-wide bridge state and ties its lifetime to the Lua state. SetState stores the
 * main thread and plants, once per state, a registry userdata whose __gc runs OnStateClosed when
 * the state is collected. OnStateClosed runs the close listeners, forgets the error handler
 * reference and, for the module's own state, empties the timers, the logic system's and the
 * holders' script references and the ended cores that Shutdown parked.
 */
#include "script/script_module.h"

#include <lua.hpp>

#include <luabind/get_main_thread.hpp>

#include "core/core.h"
#include "script/logic_system.h"
#include "script/script_value_holder.h"

namespace Vexa::Script {

namespace {

// Registry key of the sentinel whose finalizer tells the module that the
// state is closing.
char g_stateSentinelKey = 0;

}  // namespace

ScriptModule& ScriptModule::Instance() {
    static ScriptModule instance;
    return instance;
}

void ScriptModule::SetState(lua_State* L) {
    // The engine calls into scripts on the main thread, never on a coroutine
    // that may be gone by then.
    if (lua_State* main = luabind::get_main_thread(L)) L = main;
    m_state = L;
    lua_pushlightuserdata(L, &g_stateSentinelKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    const bool hasSentinel = !lua_isnil(L, -1);
    lua_pop(L, 1);
    // Without this check a second call would replace the sentinel, and collecting the replaced one
    // would run OnStateClosed while the state is still open.
    if (hasSentinel) return;

    lua_pushlightuserdata(L, &g_stateSentinelKey);
    // The one-byte userdata only carries the __gc metatable; the registry keeps it reachable until
    // the state itself closes.
    lua_newuserdata(L, 1);
    lua_newtable(L);
    lua_pushcfunction(L, &ScriptModule::OnStateClosed);
    lua_setfield(L, -2, "__gc");
    lua_setmetatable(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

int ScriptModule::OnStateClosed(lua_State* L) {
    ScriptModule& module = Instance();
    for (auto& listener : module.m_closeListeners) listener(L);
    // The references die with the state: forget them without touching it.
    if (module.m_errorHandlerState == L) {
        module.m_errorHandlerRef = LUA_NOREF;
        module.m_errorHandlerState = nullptr;
    }
    // Only the module's own state owns these references; another state closing leaves them alone.
    if (module.m_state == L) {
        if (module.m_timers)
            for (CMyTimer& timer : *module.m_timers) timer.DropScriptReferences();
        if (module.m_logicSystem != nullptr) module.m_logicSystem->DropScriptReferences();
        ScriptValueHolder::DropAll();
        // No script is left to hold an ended core.
        module.m_endedCores.clear();
        module.m_state = nullptr;
    }
    return 0;
}

void ScriptModule::AddCloseListener(std::function<void(lua_State*)> listener) {
    m_closeListeners.push_back(std::move(listener));
}

CMyTimer* ScriptModule::GetTimer(int index) {
    if (index < 0 || index > 2) return nullptr;
    // All three timers are made on the first valid request; an index outside 0 to 2 returns null
    // before anything is allocated.
    if (!m_timers) m_timers = std::make_unique<std::array<CMyTimer, 3>>();
    return &(*m_timers)[index];
}

void ScriptModule::Startup() {
    Shutdown();
    m_core = new Core();
}

void ScriptModule::Shutdown() {
    Core* core = m_core;
    if (core == nullptr) return;
    m_core = nullptr;
    // The core is parked before Teardown, so it is freed only when the state closes while a script
    // may still hold its pointer.
    m_endedCores.emplace_back(core);
    core->Teardown();
}

void ScriptModule::SetErrorHandler(lua_State* L, int valueIndex) {
    lua_pushvalue(L, valueIndex);
    const int ref = luaL_ref(L, LUA_REGISTRYINDEX);
    ClearErrorHandler();
    m_errorHandlerRef = ref;
    m_errorHandlerState = luabind::get_main_thread(L);
}

void ScriptModule::ClearErrorHandler() {
    if (m_errorHandlerState != nullptr) luaL_unref(m_errorHandlerState, LUA_REGISTRYINDEX, m_errorHandlerRef);
    m_errorHandlerRef = LUA_NOREF;
    m_errorHandlerState = nullptr;
}

bool ScriptModule::PushErrorHandler(lua_State* L) const {
    // A registry reference means nothing in another state, so the handler is pushed only for
    // threads of the state that stored it.
    if (m_errorHandlerState == nullptr || luabind::get_main_thread(L) != m_errorHandlerState) return false;
    lua_rawgeti(L, LUA_REGISTRYINDEX, m_errorHandlerRef);
    if (lua_isfunction(L, -1)) return true;
    lua_pop(L, 1);
    return false;
}

}  // namespace Vexa::Script
