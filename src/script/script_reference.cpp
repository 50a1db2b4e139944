/*
 * Helpers for script values kept past one call: re-anchoring a value in the main thread, running a
 * call under the engine's error handler, and taking a failed call's message off the stack.
 */
#include "script/script_reference.h"

#include <lua.hpp>

#include <luabind/get_main_thread.hpp>

#include "script/error_handler.h"

namespace Vexa::Script {

luabind::object KeepOnMainThread(const luabind::object& value) {
    lua_State* L = value.interpreter();
    if (L == nullptr) return value;
    lua_State* main = luabind::get_main_thread(L);
    if (main == nullptr || main == L) return value;
    value.push(main);  // the registry is shared by every thread of a state
    luabind::object kept(luabind::from_stack(main, -1));
    lua_pop(main, 1);
    return kept;
}

int CallWithHandler(lua_State* L, int nargs, int nresults) {
    // The handler takes the function's slot: with top 5 and 2 arguments it goes to index 3, moving
    // the function and arguments up, and it is removed after the call.
    const int handler = lua_gettop(L) - nargs;
    lua_pushcfunction(L, &ErrorHandler);
    lua_insert(L, handler);
    const int status = lua_pcall(L, nargs, nresults, handler);
    lua_remove(L, handler);
    return status;
}

std::string TakeCallError(lua_State* L) {
    if (L == nullptr || lua_gettop(L) == 0) return {};
    std::string message = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
    lua_pop(L, 1);
    return message;
}

}  // namespace Vexa::Script
