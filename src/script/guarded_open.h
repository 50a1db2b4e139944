#pragma once
// Runs the C++ part of a Lua module entry so that no C++ exception unwinds
// through the interpreter: on failure the message, prefixed with the module's
// name, is pushed and the caller raises it once no C++ object is left.

#include <lua.hpp>

#include <exception>
#include <string>

#include <luabind/error.hpp>

namespace Vexa::Script {

// Calls open(); answers true, or false with "<module>: <message>" pushed.
template <class Open>
bool TryOpen(lua_State* L, const char* module, Open open) {
    std::string failure;
    try {
        open();
        return true;
    } catch (const luabind::error& e) {
        failure = lua_isstring(e.state(), -1) ? lua_tostring(e.state(), -1) : e.what();
    } catch (const std::exception& e) {
        failure = e.what();
    } catch (...) {
        failure = "unknown error";
    }
    lua_pushfstring(L, "%s: %s", module, failure.c_str());
    return false;
}

}  // namespace Vexa::Script
