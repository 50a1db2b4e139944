/*
 * Implements the table reader: ForGlobal wraps a global of the module's script state, and GetInt,
 * GetFloat and GetString go through Field, which checks that the held value is a table and the
 * field has the wanted Lua type. On a mismatch they report through ReportScriptError and answer a
 * neutral value. GetInt and GetString read by pushing the field on its interpreter's stack and
 * popping it again, so the stack is left as found.
 */
#include "script/lua_table.h"

#include <lua.hpp>

#include <algorithm>
#include <cstring>
#include <string>

#include <luabind/luabind.hpp>

#include "script/error_handler.h"
#include "script/script_module.h"
#include "script/script_reference.h"
#include "vexa/class_ids.h"

namespace Vexa::Script {

// The value is kept through KeepOnMainThread, not as given; once DropScriptReferences sets it to
// nil, the getters take their mismatch path and GetTable answers null.
CLuaTable::CLuaTable(const luabind::object& value) : m_value(KeepOnMainThread(value)) {}

int CLuaTable::ClassID() { return ClassId::LuaTable; }

// Without a script state there is no reader (null). A null name, or a global that is unset or not
// a table, still yields a reader holding nil, whose getters then report each read.
CLuaTable* CLuaTable::ForGlobal(const char* name) {
    lua_State* L = ScriptModule::Instance().State();
    if (L == nullptr) return nullptr;
    luabind::object value;
    if (name != nullptr) value = luabind::globals(L)[name];
    if (!value.is_valid() || luabind::type(value) != LUA_TTABLE) value = luabind::object();
    return new CLuaTable(value);
}

luabind::object CLuaTable::Field(const char* key, int luaType, const char* expected) {
    if (key == nullptr || !m_value.is_valid() || luabind::type(m_value) != LUA_TTABLE) {
        ReportScriptError(m_value.interpreter(), std::string("table field '") + (key ? key : "(null)") +
                                                     "' read from a value that is not a table");
        return luabind::object();
    }
    luabind::object field = m_value[key];
    if (luabind::type(field) != luaType) {
        ReportScriptError(m_value.interpreter(), std::string("table field '") + key + "' is not " + expected);
        return luabind::object();
    }
    return field;
}

int CLuaTable::GetInt(const char* key) {
    luabind::object field = Field(key, LUA_TNUMBER, "a number");
    if (!field.is_valid()) return 0;
    field.push(field.interpreter());
    const int value = static_cast<int>(lua_tointeger(field.interpreter(), -1));
    lua_pop(field.interpreter(), 1);
    return value;
}

float CLuaTable::GetFloat(const char* key) {
    luabind::object field = Field(key, LUA_TNUMBER, "a number");
    if (!field.is_valid()) return 0.0f;
    return static_cast<float>(luabind::object_cast<double>(field));
}

// A non-null buffer must hold capacity + 1 bytes, because the terminator goes after the copied
// bytes. With capacity 4 and "hello", "hell" is copied, buffer[4] is set to zero and 4 is
// returned; with a null buffer the full length, 5, is returned, so a caller can size its buffer
// first.
int CLuaTable::GetString(char* buffer, unsigned capacity, const char* key) {
    luabind::object field = Field(key, LUA_TSTRING, "a string");
    if (!field.is_valid()) {
        if (buffer != nullptr) buffer[0] = '\0';
        return -1;
    }
    lua_State* L = field.interpreter();
    field.push(L);
    std::size_t length = 0;
    const char* text = lua_tolstring(L, -1, &length);
    int result = static_cast<int>(length);
    if (buffer != nullptr) {
        const std::size_t n = std::min<std::size_t>(capacity, length);
        std::memcpy(buffer, text, n);
        buffer[n] = '\0';
        result = static_cast<int>(n);
    }
    lua_pop(L, 1);
    return result;
}

// Unlike the getters, a missing or mistyped field answers null here without reporting an error.
IMyLuaTable* CLuaTable::GetTable(const char* key) {
    if (key == nullptr || !m_value.is_valid() || luabind::type(m_value) != LUA_TTABLE) return nullptr;
    luabind::object field = m_value[key];
    if (luabind::type(field) != LUA_TTABLE) return nullptr;
    return new CLuaTable(field);
}

}  // namespace Vexa::Script
