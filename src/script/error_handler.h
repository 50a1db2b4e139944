#pragma once
// The handler of every call the engine makes into script code: it turns the
// error value into "<source>:<line>\n(<kind> <name>) <text>", hands that to
// the script's error handler function (setDefaultPCallErrorHandler) and
// leaves it as the error result of the failed call.

#include <string>

struct lua_State;

namespace Vexa::Script {

int ErrorHandler(lua_State* L);

// Hands a message about a failure the engine caught (no script error was
// raised) to the script's error handler function, if one is set.
void ReportScriptError(lua_State* L, const std::string& message);

}  // namespace Vexa::Script
