#include "script/script_core.h"

#include <lua.hpp>

#include <stdexcept>
#include <string>

#include <luabind/luabind.hpp>

#include "script/script_module.h"
#include "vexa/core.h"

namespace Vexa::Script {

ICore* LookUpCore() {
    lua_State* L = ScriptModule::Instance().State();
    if (L == nullptr) return nullptr;
    // A named object, not the index proxy: the proxy keeps its key on the
    // stack until it ends, above where a failed call leaves its message.
    const luabind::object getCore = luabind::globals(L)["GetCore"];
    const int top = lua_gettop(L);
    luabind::object result;
    try {
        result = luabind::call_function<luabind::object>(getCore);
    } catch (const luabind::error&) {
        std::string message = "GetCore failed";
        if (lua_gettop(L) > top) {
            if (lua_isstring(L, -1)) message = lua_tostring(L, -1);
            lua_settop(L, top);
        }
        throw std::runtime_error(message);
    }
    if (!result.is_valid() || luabind::type(result) == LUA_TNIL) return nullptr;
    if (auto core = luabind::object_cast_nothrow<ICore*>(result)) return *core;
    throw std::runtime_error("GetCore returned a value that is not a core");
}

}  // namespace Vexa::Script
