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

// The message of a failed call through the binding library, taken off the
// stack of L (the formatted text the error handler left there).
std::string TakeCallError(lua_State* L);

}  // namespace Vexa::Script
