#pragma once
// The common part of the script callback adapters: the script value given
// with Set (normally a table of methods) and the protected call of one of
// its methods. A failed call has reached the script's error handler and
// gives the adapter's neutral result, so no script failure reaches the
// engine component that called the adapter.

#include <string>

#include <luabind/object.hpp>

#include "script/script_value_holder.h"

namespace Vexa::Script {

class ScriptAdapterBase : private ScriptValueHolder {
public:
    // Stores a new reference to value and drops the previous one.
    void Set(const luabind::object& value);
    bool HasValue() const { return m_value.is_valid(); }

protected:
    explicit ScriptAdapterBase(const char* scriptClass) : m_scriptClass(scriptClass) {}
    ~ScriptAdapterBase() override = default;

    // Calls value[name](value, args...) through the binding library under the
    // error handler. The single result, or an invalid object when the call
    // failed (already reported).
    template <class... Args>
    luabind::object CallMethod(const char* name, const Args&... args);
    // The same, when the value is a table; a method that is not there is
    // not called and gives nil.
    template <class... Args>
    luabind::object CallOptionalMethod(const char* name, const Args&... args);

    // Result conversions: true with *out set when result has the wanted type,
    // else the mismatch is reported and false returned.
    bool ToInteger(const luabind::object& result, const char* method, int* out);
    bool ToBoolean(const luabind::object& result, const char* method, bool* out);
    bool ToNumber(const luabind::object& result, const char* method, float* out);
    template <class T>
    bool ToValue(const luabind::object& result, const char* method, const char* expected, T* out);
    // nil gives null.
    template <class T>
    bool ToPointer(const luabind::object& result, const char* method, const char* expected, T** out);

    void ReportWrongResult(const luabind::object& result, const char* method, const char* expected);

    luabind::object m_value;

private:
    void DropScriptReferences() override { m_value = luabind::object(); }
    luabind::object Invoker(bool optional) const;
    template <class... Args>
    luabind::object Call(bool optional, const char* name, const Args&... args);

    const char* m_scriptClass;
};

}  // namespace Vexa::Script

#include "script/script_adapter_impl.h"
