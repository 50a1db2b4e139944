#pragma once
// Script values the engine keeps for later calls (timer functions, input
// callbacks, adapter tables): held through the registry of the state's main
// thread, so a value stored from inside a coroutine stays callable after the
// coroutine is gone.

#include <string>

#include <luabind/object.hpp>

struct lua_State;

namespace Vexa::Script {

luabind::object KeepOnMainThread(const luabind::object& value);

// lua_pcall of the function below its nargs arguments on L, under the
// engine's error handler (as the binding library calls script code). On
// failure the formatted message is left on top of the stack.
int CallWithHandler(lua_State* L, int nargs, int nresults);

// The message of a failed call through the binding library, taken off the
// stack of L (the formatted text the error handler left there).
std::string TakeCallError(lua_State* L);

}  // namespace Vexa::Script
