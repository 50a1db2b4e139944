#include "script/error_handler.h"

#include <lua.hpp>

#include <string>

#include <luabind/luabind.hpp>

#include "script/script_module.h"

namespace Vexa::Script {

namespace {

// True while the script's handler function runs: an error inside it is
// formatted but not handed to the handler again, which would recurse
// without end.
bool g_inScriptHandler = false;

// Calls the script's handler with message under the binding library; false
// when the call failed.
bool CallScriptHandler(lua_State* L, const char* message) {
    if (!ScriptModule::Instance().PushErrorHandler(L)) return true;
    luabind::object handler(luabind::from_stack(L, -1));
    lua_pop(L, 1);
    const int top = lua_gettop(L);
    g_inScriptHandler = true;
    bool ok = true;
    try {
        luabind::call_function<void>(handler, message);
    } catch (const luabind::error&) {
        ok = false;
    } catch (...) {
        ok = false;
    }
    g_inScriptHandler = false;
    lua_settop(L, top);
    return ok;
}

}  // namespace

void ReportScriptError(lua_State* L, const std::string& message) {
    if (L == nullptr) L = ScriptModule::Instance().State();
    if (L == nullptr || g_inScriptHandler) return;
    CallScriptHandler(L, message.c_str());
}

int ErrorHandler(lua_State* L) {
    lua_Debug record {};
    std::string message;
    if (lua_getstack(L, 1, &record) != 0 && lua_getinfo(L, "Sln", &record) != 0) {
        const char* text = lua_type(L, -1) == LUA_TSTRING || lua_type(L, -1) == LUA_TNUMBER ? lua_tostring(L, -1) : "";
        std::string errorText = text != nullptr ? text : "";
        lua_pop(L, 1);
        message = record.short_src;
        message += ":" + std::to_string(record.currentline) + "\n";
        if (record.name != nullptr) {
            message += "(";
            message += record.namewhat != nullptr ? record.namewhat : "";
            message += " ";
            message += record.name;
            message += ")";
        }
        message += " " + errorText;
        lua_pushlstring(L, message.data(), message.size());
    } else {
        // The error value itself stays the result.
        message = "error :lua_getinfo failed";
    }

    if (!g_inScriptHandler && !CallScriptHandler(L, message.c_str()))
        CallScriptHandler(L, "error callErrHandler throw exception");
    return 1;
}

}  // namespace Vexa::Script
