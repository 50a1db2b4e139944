/*
 * Implements the calls and result conversions of ScriptAdapterBase. Every call goes through the
 * cached Lua invoker and catches all exceptions, so a script failure reaches the caller only as an
 * invalid object.
 */
#pragma once
// Template members of ScriptAdapterBase.

#include <lua.hpp>

#include <luabind/luabind.hpp>

#include "script/script_reference.h"

namespace Vexa::Script {

template <class... Args>
luabind::object ScriptAdapterBase::CallMethod(const char* name, const Args&... args) {
    if (!m_value.is_valid()) {
        ReportWrongResult(luabind::object(), name, "a script value (Set was not called)");
        return luabind::object();
    }
    return Call(false, name, args...);
}

template <class... Args>
luabind::object ScriptAdapterBase::CallOptionalMethod(const char* name, const Args&... args) {
    // Unlike CallMethod, a missing or non-table value is not reported; the call is skipped and
    // gives an invalid object.
    if (!m_value.is_valid() || luabind::type(m_value) != LUA_TTABLE) return luabind::object();
    return Call(true, name, args...);
}

template <class... Args>
luabind::object ScriptAdapterBase::Call(bool optional, const char* name, const Args&... args) {
    try {
        return luabind::call_function<luabind::object>(Invoker(optional), m_value, name, args...);
    } catch (const luabind::error& e) {
        // A luabind error carries the Lua state holding the error, which goes to TakeCallError.
        TakeCallError(e.state());
    } catch (...) {
        // Nothing may reach the engine component that called the adapter.
    }
    return luabind::object();
}

template <class T>
bool ScriptAdapterBase::ToValue(const luabind::object& result, const char* method, const char* expected, T* out) {
    // An invalid result means the call failed and was already reported, so nothing more is
    // reported.
    if (!result.is_valid()) return false;
    try {
        *out = luabind::object_cast<T>(result);
        return true;
    } catch (const std::exception&) {
        ReportWrongResult(result, method, expected);
        return false;
    }
}

template <class T>
bool ScriptAdapterBase::ToPointer(const luabind::object& result, const char* method, const char* expected,
                                  T** out) {
    if (!result.is_valid()) return false;
    // nil counts as success with a null pointer; other values must cast to T*.
    if (luabind::type(result) == LUA_TNIL) {
        *out = nullptr;
        return true;
    }
    return ToValue<T*>(result, method, expected, out);
}

}  // namespace Vexa::Script
