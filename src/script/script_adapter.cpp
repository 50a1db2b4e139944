/*
 * Holds the out-of-line parts of ScriptAdapterBase: storing the script value, supplying the Lua
 * function that looks a method up and calls it, and checking a call's result type. Invoker
 * compiles one of two small Lua chunks on first use per registry and caches it, and the template
 * Call passes it the value, the method name and the arguments. The To conversions report a
 * mismatch through ReportWrongResult, which names the script class, the method, the expected type
 * and the actual type.
 */
#include "script/script_adapter.h"

#include <lua.hpp>

#include <cstring>

#include "script/error_handler.h"
#include "script/script_module.h"

namespace Vexa::Script {

namespace {

// Registry keys of the functions that look a method up and call it, so that
// the lookup itself (a metatable, a value that is no table) runs protected.
// The optional one answers nil when the method is not there.
char g_invokerKey = 0;
// Only the addresses of these two chars matter, as light-userdata registry keys. Their values are
// never read.
char g_optionalInvokerKey = 0;

// The chunk receives value, name and then the call's arguments; select(3, ...) passes on
// everything after the first two.
constexpr char kInvokerSource[] =
    "local value, name = ...\n"
    "return value[name](value, select(3, ...))\n";
constexpr char kOptionalInvokerSource[] =
    "local value, name = ...\n"
    "local method = value[name]\n"
    "if method == nil then return nil end\n"
    "return method(value, select(3, ...))\n";

}  // namespace

void ScriptAdapterBase::Set(const luabind::object& value) { m_value = KeepOnMainThread(value); }

// The cache lives in the registry of m_value's interpreter, so each Lua state compiles each chunk
// once, on the first call that needs it.
luabind::object ScriptAdapterBase::Invoker(bool optional) const {
    lua_State* L = m_value.interpreter();
    void* key = optional ? &g_optionalInvokerKey : &g_invokerKey;
    lua_pushlightuserdata(L, key);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        const char* source = optional ? kOptionalInvokerSource : kInvokerSource;
        luaL_loadbuffer(L, source, std::strlen(source), "=script callback");
        lua_pushlightuserdata(L, key);
        lua_pushvalue(L, -2);
        lua_rawset(L, LUA_REGISTRYINDEX);
    }
    // from_stack takes its own reference, so popping the stack copy leaves the returned object
    // valid.
    luabind::object invoker(luabind::from_stack(L, -1));
    lua_pop(L, 1);
    return invoker;
}

void ScriptAdapterBase::ReportWrongResult(const luabind::object& result, const char* method, const char* expected) {
    lua_State* L = m_value.interpreter();
    std::string got = "nothing";
    if (result.is_valid()) {
        result.push(L);
        got = luaL_typename(L, -1);
        lua_pop(L, 1);
    }
    ReportScriptError(L, std::string(m_scriptClass) + ":" + method + ": expected " + expected + ", got " + got);
}

// An invalid result means the call already failed and was reported, so it returns false without a
// second report.
bool ScriptAdapterBase::ToInteger(const luabind::object& result, const char* method, int* out) {
    if (!result.is_valid()) return false;
    if (luabind::type(result) != LUA_TNUMBER) {
        ReportWrongResult(result, method, "a number");
        return false;
    }
    lua_State* L = result.interpreter();
    result.push(L);
    *out = static_cast<int>(lua_tointeger(L, -1));
    lua_pop(L, 1);
    return true;
}

bool ScriptAdapterBase::ToBoolean(const luabind::object& result, const char* method, bool* out) {
    if (!result.is_valid()) return false;
    if (luabind::type(result) != LUA_TBOOLEAN) {
        ReportWrongResult(result, method, "a boolean");
        return false;
    }
    *out = luabind::object_cast<bool>(result);
    return true;
}

bool ScriptAdapterBase::ToNumber(const luabind::object& result, const char* method, float* out) {
    if (!result.is_valid()) return false;
    if (luabind::type(result) != LUA_TNUMBER) {
        ReportWrongResult(result, method, "a number");
        return false;
    }
    *out = static_cast<float>(luabind::object_cast<double>(result));
    return true;
}

}  // namespace Vexa::Script
