// Kestrune.classinfo: luabind's class queries as a module of their own, for
// tools and tests that walk every class a script can reach. The entry lives
// in Kestrune.so, where Lua looks for it by the library's name, and opens
// the engine first, so `require "Kestrune.classinfo"` works alone. It
// returns a table with class_names (every bound class) and class_info (the
// name, methods and attributes of a class or an object), and leaves the
// engine's own globals untouched.

#include <lua.hpp>

#include <luabind/class_info.hpp>
#include <luabind/luabind.hpp>

#include "script/guarded_open.h"
#include "vexa/export.h"

VEXA_EXPORT int luaopen_Kestrune(lua_State* L);

namespace {

const char* const kNames[] = {"class_info", "class_names", "class_info_data"};

// luabind binds its class queries as globals: move them into a table of
// their own, left on top of the stack.
void MoveIntoTable(lua_State* L) {
    lua_newtable(L);
    for (const char* name : kNames) {
        lua_getglobal(L, name);
        lua_setfield(L, -2, name);
        lua_pushnil(L);
        lua_setglobal(L, name);
    }
}

}  // namespace

VEXA_EXPORT int luaopen_Kestrune_classinfo(lua_State* L) {
    luaopen_Kestrune(L);
    if (!Vexa::Script::TryOpen(L, "Kestrune.classinfo", [L] { luabind::bind_class_info(L); })) return lua_error(L);
    MoveIntoTable(L);
    return 1;
}
