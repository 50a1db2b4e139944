/*
 * Wraps a Lua state that has the standard libraries and the engine module opened, runs chunks in
 * protected mode and returns their error text, and reads globals back as text.
 */
#include "support/lua_state.h"

#include <stdexcept>

namespace Vexa::TestKit {

LuaState::LuaState() : m_state(luaL_newstate()) {
    luaL_openlibs(m_state);
    // Calling the opener through lua_pcall turns a module error into a message instead of an
    // unprotected abort.
    lua_pushcfunction(m_state, &luaopen_Kestrune);
    if (lua_pcall(m_state, 0, 0, 0) != 0) {
        // The message is copied before lua_close because the string belongs to the state.
        std::string message = lua_tostring(m_state, -1);
        lua_close(m_state);
        throw std::runtime_error("cannot open the engine module: " + message);
    }
}

LuaState::~LuaState() { lua_close(m_state); }

std::string LuaState::Run(const std::string& code, const std::string& chunkName) {
    if (luaL_loadbuffer(m_state, code.data(), code.size(), chunkName.c_str()) != 0 ||
        lua_pcall(m_state, 0, 0, 0) != 0) {
        std::string message = lua_isstring(m_state, -1) ? lua_tostring(m_state, -1) : "(error object)";
        // Popping the error keeps the stack balanced across repeated runs.
        lua_pop(m_state, 1);
        return message;
    }
    return {};
}

std::string LuaState::Global(const char* name) const {
    lua_getglobal(m_state, name);
    // lua_isstring is true for numbers too, so numbers come back as the text Lua converts them to.
    std::string value = lua_isstring(m_state, -1)    ? lua_tostring(m_state, -1)
                        : lua_isboolean(m_state, -1) ? (lua_toboolean(m_state, -1) ? "true" : "false")
                        : lua_isnil(m_state, -1)     ? "nil"
                                                     : "(value)";
    lua_pop(m_state, 1);
    return value;
}

}  // namespace Vexa::TestKit
