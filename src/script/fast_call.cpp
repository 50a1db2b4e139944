// The mechanics shared by the script fast paths (see fast_call.h): the
// per-class instance metatables and the closures' upvalues.

#include "script/fast_call.h"

#include <luabind/detail/class_registry.hpp>

#include <string>

namespace Vexa::Script {

namespace {

// luabind keeps a class's instance metatable in a private member without a
// setter. An explicit template instantiation may name a private member,
// which gives this file, and only this file, a pointer to it.
template <class Tag, typename Tag::Member M>
struct MemberAccess {
    friend typename Tag::Member MemberOf(Tag) { return M; }
};

struct InstanceMetatableMember {
    using Member = int luabind::detail::class_rep::*;
    friend Member MemberOf(InstanceMetatableMember);
};

template struct MemberAccess<InstanceMetatableMember, &luabind::detail::class_rep::m_instance_metatable>;

void SetInstanceMetatable(luabind::detail::class_rep* cls, int registryRef) {
    cls->*MemberOf(InstanceMetatableMember{}) = registryRef;
}

// Pushes a new table with the entries of the metatable at index. Its slot 1,
// luabind's instance tag read on every argument check, goes to the array
// part.
void PushCopy(lua_State* L, int index) {
    lua_createtable(L, 1, 32);
    lua_pushnil(L);
    while (lua_next(L, index) != 0) {
        lua_pushvalue(L, -2);
        lua_insert(L, -2);
        lua_rawset(L, -4);
    }
}

bool HasProperties(lua_State* L, int classTable) {
    lua_pushnil(L);
    while (lua_next(L, classTable) != 0) {
        const bool property = lua_tocfunction(L, -1) == &luabind::detail::property_tag;
        lua_pop(L, 1);
        if (property) {
            lua_pop(L, 1);
            return true;
        }
    }
    return false;
}

// __newindex of instances whose __index is their class table. luabind keeps
// a value set on one instance in a table of that instance's own, which the
// class table does not see: such an instance goes back to luabind's shared
// metatable and its full lookup. Upvalues: luabind's __newindex and shared
// metatable.
int SetInstanceValue(lua_State* L) {
    lua_settop(L, 3);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_pushvalue(L, 1);
    lua_pushvalue(L, 2);
    lua_pushvalue(L, 3);
    lua_call(L, 3, 0);
    // The class table has no metatable; an instance's own table has the
    // class table as its metatable.
    lua_getfenv(L, 1);
    if (lua_getmetatable(L, -1)) {
        lua_pushvalue(L, lua_upvalueindex(2));
        lua_setmetatable(L, 1);
    }
    return 0;
}

}  // namespace

int CallReplaced(lua_State* L) {
    lua_pushvalue(L, lua_upvalueindex(kReplaced));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

luabind::detail::object_rep* NewInstance(lua_State* L) {
    luabind::detail::object_rep* instance = luabind::detail::get_instance(L, 1);
    if (instance == nullptr || instance->crep() != lua_touserdata(L, lua_upvalueindex(kClassRep))) return nullptr;
    // A record without a holder answers every class with -1.
    return instance->get_instance(instance->crep()->classes().get(instance->crep()->type())).second == -1
               ? instance
               : nullptr;
}

FastClass::FastClass(lua_State* L_, const std::type_info& type) : L(L_), m_top(lua_gettop(L_)) {
    m_class = luabind::detail::class_registry::get_registry(L)->find_class(type);
    if (m_class == nullptr) throw std::runtime_error(std::string("fast paths for an unregistered class ") + type.name());
    m_class->get_table(L);
    m_classTable = lua_gettop(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, m_class->metatable_ref());
    const int shared = lua_gettop(L);

    PushCopy(L, shared);
    m_metatable = lua_gettop(L);
    if (!HasProperties(L, m_classTable)) {
        lua_pushvalue(L, m_classTable);
        lua_setfield(L, m_metatable, "__index");
        lua_getfield(L, shared, "__newindex");
        lua_pushvalue(L, shared);
        lua_pushcclosure(L, &SetInstanceValue, 2);
        lua_setfield(L, m_metatable, "__newindex");
    }

    PushCopy(L, m_metatable);
    m_valueMetatable = lua_gettop(L);
    lua_pushnil(L);
    lua_setfield(L, m_valueMetatable, "__gc");

    lua_pushvalue(L, m_metatable);
    SetInstanceMetatable(m_class, luaL_ref(L, LUA_REGISTRYINDEX));
}

FastClass::~FastClass() { lua_settop(L, m_top); }

void FastClass::SetMethod(const char* name, lua_CFunction f) {
    lua_getfield(L, m_classTable, name);
    PushFastClosure(f, name);
    lua_setfield(L, m_classTable, name);
}

void FastClass::SetOperator(const char* name, lua_CFunction f) {
    lua_getfield(L, m_metatable, name);
    PushFastClosure(f, name);
    lua_pushvalue(L, -1);
    lua_setfield(L, m_metatable, name);
    lua_setfield(L, m_valueMetatable, name);
}

void FastClass::PushFastClosure(lua_CFunction f, const char* name) {
    if (lua_isnil(L, -1)) throw std::runtime_error(std::string("no bound ") + name + " to stand in for");
    lua_pushvalue(L, m_valueMetatable);
    lua_pushvalue(L, m_classTable);
    lua_pushlightuserdata(L, m_class);
    lua_pushcclosure(L, f, 4);
}

void SetFastFunction(lua_State* L, const char* name, lua_CFunction f) {
    lua_getglobal(L, name);
    if (lua_isnil(L, -1)) throw std::runtime_error(std::string("no bound ") + name + " to stand in for");
    lua_pushcclosure(L, f, 1);
    lua_setglobal(L, name);
}

}  // namespace Vexa::Script
