// `require "Kestrune.classinfo"`: luabind's introspection of the registered
// classes, for tools and tests that walk the whole script interface. Lua finds
// this entry in Kestrune.so by the module's root name. It opens the engine
// first (so it may be required on its own) and answers a table with
// `class_names` (the names of every registered class) and `class_info` (name,
// methods and attributes of a class or of an object), leaving the engine's
// global table as the engine registers it.

#include <lua.hpp>

#include <luabind/class_info.hpp>
#include <luabind/luabind.hpp>

#include "script/guarded_open.h"
#include "vexa/export.h"

VEXA_EXPORT int luaopen_Kestrune(lua_State* L);

namespace {

const char* const kNames[] = {"class_info", "class_names", "class_info_data"};

// Moves the introspection luabind bound into the global table into a table
// of its own, left on top of the stack.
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
