#pragma once
// The handler of every call the engine makes into script code: it turns the
// error value into "<source>:<line>\n(<kind> <name>) <text>", hands that to
// the script's error handler function (setDefaultPCallErrorHandler) and
// leaves it as the error result of the failed call.

struct lua_State;

namespace Vexa::Script {

int ErrorHandler(lua_State* L);

}  // namespace Vexa::Script
