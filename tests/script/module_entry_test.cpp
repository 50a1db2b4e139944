// The module entry on states the interpreter tests cannot make.

#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>

#include "script/script_module.h"
#include "support/lua_state.h"

namespace Vexa {
namespace {

// On a state the module has not seen, a call made from a coroutine must fail with a script error
// that starts "Kestrune: ".
TEST(ModuleEntry, OpeningFromACoroutineOfAFreshStateIsAScriptError) {
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    lua_State* thread = lua_newthread(L);
    lua_pushcfunction(thread, &luaopen_Kestrune);
    ASSERT_NE(lua_pcall(thread, 0, 0, 0), 0);
    const std::string message = lua_tostring(thread, -1);
    EXPECT_EQ(message.find("Kestrune: "), 0u) << message;
    lua_close(L);
}

// On a registered state, a call made from a coroutine succeeds, and the module keeps the main
// state rather than the coroutine.
TEST(ModuleEntry, OpeningFromACoroutineOfARegisteredStateKeepsTheMainThread) {
    TestKit::LuaState L;
    lua_State* thread = lua_newthread(L);
    lua_pushcfunction(thread, &luaopen_Kestrune);
    ASSERT_EQ(lua_pcall(thread, 0, 0, 0), 0);
    EXPECT_EQ(Script::ScriptModule::Instance().State(), L.get());
    // The thread was pushed onto the main stack, so it is popped to leave that stack balanced.
    lua_pop(L, 1);
}

TEST(ModuleEntry, ClosingTheStateForgetsIt) {
    { TestKit::LuaState L; }
    EXPECT_EQ(Script::ScriptModule::Instance().State(), nullptr);
}

}  // namespace
}  // namespace Vexa
