#pragma once
// A Lua state with the standard libraries and the engine module opened, as
// the interpreter would have it after require "Kestrune".

#include <lua.hpp>

#include <string>

extern "C" int luaopen_Kestrune(lua_State* L);

namespace Vexa::TestKit {

class LuaState {
public:
    LuaState();
    ~LuaState();
    LuaState(const LuaState&) = delete;
    LuaState& operator=(const LuaState&) = delete;

    lua_State* get() const { return m_state; }
    operator lua_State*() const { return m_state; }

    // Runs a chunk under the given chunk name; "" on success, else the error.
    std::string Run(const std::string& code, const std::string& chunkName = "=test");
    // The global variable as text: strings and numbers as Lua writes them,
    // "true"/"false", "nil", or "(value)" for anything else.
    std::string Global(const char* name) const;

private:
    lua_State* m_state;
};

}  // namespace Vexa::TestKit
