#pragma once
// CLuaTable: read access, for other modules, to one script table (or nil when
// the variable it was made for is not set). Holds one script reference.
// A field of the wrong type is reported to the script's error handler and
// answers the neutral value (0, 0.0, -1 from GetString), so no script error
// escapes into the calling module.

#include <luabind/object.hpp>

#include "script/script_value_holder.h"
#include "vexa/counted.h"
#include "vexa/lua_table.h"

namespace Vexa::Script {

class CLuaTable final : public Counted<IMyLuaTable>, private ScriptValueHolder {
public:
    explicit CLuaTable(const luabind::object& value);

    int ClassID() override;

    int GetInt(const char* key) override;
    float GetFloat(const char* key) override;
    int GetString(char* buffer, unsigned capacity, const char* key) override;
    IMyLuaTable* GetTable(const char* key) override;

    // A reader on the global variable name of the module's script state.
    static CLuaTable* ForGlobal(const char* name);

private:
    void DropScriptReferences() override { m_value = luabind::object(); }

    // The field key when the value is a table and the field has the given
    // Lua type; otherwise reports the mismatch and answers nil.
    luabind::object Field(const char* key, int luaType, const char* expected);

    luabind::object m_value;
};

}  // namespace Vexa::Script
