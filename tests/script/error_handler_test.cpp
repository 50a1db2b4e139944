// The handler of engine-to-script calls: the message it builds, and the
// script's own handler function.

#include <gtest/gtest.h>

#include <string>

#include <luabind/luabind.hpp>

#include "support/lua_state.h"

namespace Vexa {
namespace {

using TestKit::LuaState;

// Calls the global function name the way the engine calls script code and
// returns the error result ("" when the call succeeded).
std::string CallFromEngine(lua_State* L, const char* name) {
    // Taken out of the table first: an index proxy keeps its key on the stack.
    luabind::object function = luabind::globals(L)[name];
    try {
        luabind::call_function<void>(function);
    } catch (const luabind::error&) {
        std::string message = lua_isstring(L, -1) ? lua_tostring(L, -1) : "(not a string)";
        lua_pop(L, 1);
        return message;
    }
    return {};
}

TEST(ErrorHandler, NamesSourceLineAndFunction) {
    LuaState L;
    ASSERT_EQ(L.Run("function f()\n"
                    "  local t = nil\n"
                    "  return t.x\n"
                    "end\n"
                    "function g() return f() + 1 end\n",
                    "@main.lua"),
              "");
    // Called by script code, the function has a name; called by the engine
    // directly, it has none.
    EXPECT_EQ(CallFromEngine(L, "g"),
              "main.lua:3\n(global f) main.lua:3: attempt to index local 't' (a nil value)");
    EXPECT_EQ(CallFromEngine(L, "f"), "main.lua:3\n main.lua:3: attempt to index local 't' (a nil value)");
}

TEST(ErrorHandler, NonTextErrorValueGivesEmptyText) {
    LuaState L;
    ASSERT_EQ(L.Run("function f()\n  local t = {}\n  error(t)\nend\n", "@main.lua"), "");
    // Level 1 is the function that raised the error: here the error builtin.
    EXPECT_EQ(CallFromEngine(L, "f"), "[C]:-1\n(global error) ");
}

TEST(ErrorHandler, ScriptHandlerReceivesTheMessage) {
    LuaState L;
    ASSERT_EQ(L.Run("seen = nil\n"
                    "setDefaultPCallErrorHandler(function(m) seen = m end)\n"
                    "function f()\n"
                    "  return nil + 1\n"
                    "end\n",
                    "@game.lua"),
              "");
    const std::string result = CallFromEngine(L, "f");
    EXPECT_EQ(L.Global("seen"), result);
    EXPECT_EQ(result, "game.lua:4\n game.lua:4: attempt to perform arithmetic on a nil value");
}

TEST(ErrorHandler, FailingScriptHandlerIsCalledOnceMoreWithTheFixedMessage) {
    LuaState L;
    ASSERT_EQ(L.Run("calls = {}\n"
                    "setDefaultPCallErrorHandler(function(m)\n"
                    "  calls[#calls + 1] = m\n"
                    "  if #calls == 1 then error('handler broke') end\n"
                    "end)\n"
                    "function f() error('boom') end\n"),
              "");
    CallFromEngine(L, "f");
    ASSERT_EQ(L.Run("assert(#calls == 2, 'calls: ' .. #calls)\n"
                    "assert(calls[2] == 'error callErrHandler throw exception', calls[2])\n"),
              "");
}

TEST(ErrorHandler, HandlerThatAlwaysFailsDoesNotRecurse) {
    LuaState L;
    ASSERT_EQ(L.Run("count = 0\n"
                    "setDefaultPCallErrorHandler(function(m) count = count + 1; error('again') end)\n"
                    "function f() error('boom') end\n"),
              "");
    CallFromEngine(L, "f");
    EXPECT_EQ(L.Global("count"), "2");
}

TEST(ErrorHandler, NonFunctionHandlerIsStoredButNeverCalled) {
    LuaState L;
    ASSERT_EQ(L.Run("setDefaultPCallErrorHandler(42)\nfunction f() error('boom', 0) end\n"), "");
    const std::string message = CallFromEngine(L, "f");
    EXPECT_NE(message.find("boom"), std::string::npos);
}

}  // namespace
}  // namespace Vexa
