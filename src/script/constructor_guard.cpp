// The guard around every registered class's constructor. luabind's __init
// builds the C++ object into the script record given as its first argument,
// and scripts can reach __init themselves (an instance finds it through its
// class table): given a number it would write through a null record, given a
// live object it would overwrite that object's holder. The guard lets only a
// record that holds no object yet through to luabind's constructor.

#include <lua.hpp>

#include <luabind/detail/class_registry.hpp>
#include <luabind/detail/class_rep.hpp>
#include <luabind/detail/object_rep.hpp>

#include "script/registration.h"

namespace Vexa::Script {

namespace {

bool IsNewRecord(lua_State* L, int index) {
    luabind::detail::object_rep* instance = luabind::detail::get_instance(L, index);
    if (instance == nullptr) return false;
    luabind::detail::class_rep* crep = instance->crep();
    // A record without a holder answers every class with -1.
    return instance->get_instance(crep->classes().get(crep->type())).second == -1;
}

// Upvalue 1: luabind's constructor.
int GuardedInit(lua_State* L) {
    if (!IsNewRecord(L, 1)) return luaL_error(L, "__init called on something that is not a new object");
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

}  // namespace

void GuardConstructors(lua_State* L) {
    const int top = lua_gettop(L);
    for (const auto& entry : luabind::detail::class_registry::get_registry(L)->get_classes()) {
        entry.second->get_table(L);
        lua_getfield(L, -1, "__init");
        if (lua_isfunction(L, -1)) {
            lua_pushcclosure(L, &GuardedInit, 1);
            lua_setfield(L, -2, "__init");
        }
        lua_settop(L, top);
    }
}

}  // namespace Vexa::Script
