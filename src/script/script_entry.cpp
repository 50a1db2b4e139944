// The Lua entry of the main module: opens the binding library, installs the
// error handler for every engine-to-script call and registers the engine's
// whole script interface into the global table.

#include <lua.hpp>

#include <luabind/luabind.hpp>

#include "script/error_handler.h"
#include "script/guarded_open.h"
#include "script/registration.h"
#include "script/script_module.h"
#include "vexa/export.h"

namespace {

// Registry key marking a state the engine was registered into: opening the
// module again on that state must not register every function a second
// time (luabind would add each as an ambiguous overload of itself).
char g_registeredKey = 0;

bool IsRegistered(lua_State* L) {
    lua_pushlightuserdata(L, &g_registeredKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    const bool registered = lua_toboolean(L, -1) != 0;
    lua_pop(L, 1);
    return registered;
}

void MarkRegistered(lua_State* L) {
    lua_pushlightuserdata(L, &g_registeredKey);
    lua_pushboolean(L, 1);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

void OpenEngine(lua_State* L) {
    using namespace Vexa::Script;
    if (IsRegistered(L)) {
        ScriptModule::Instance().SetState(L);
        return;
    }
    luabind::open(L);
    luabind::set_pcall_callback(&ErrorHandler);
    luabind::module(L)[
        RegisterObjectModel(),
        RegisterVectors(),
        RegisterMatrices(),
        RegisterTransform(),
        RegisterMathFunctions(),
        RegisterFiles(),
        RegisterCore(),
        RegisterDevice(),
        RegisterXML(),
        RegisterBounds(),
        RegisterMesh(),
        RegisterTerrain(),
        RegisterCamera(),
        RegisterNodes(),
        RegisterSceneNodes(),
        RegisterLights(),
        RegisterMeshNodes(),
        RegisterTerrainNodes(),
        RegisterReferenceNodes(),
        RegisterSplines(),
        RegisterPrimitives(),
        RegisterPackages(),
        RegisterResources(),
        RegisterInputArgs(),
        RegisterCallbacks(),
        RegisterAnimation(),
        RegisterLogicSystem(),
        RegisterGlobals(),
        RegisterCasts()
    ];
    GuardConstructors(L);
    InstallVectorFastPaths(L);
    InstallTransformFastPaths(L);
    InstallMathFunctionFastPaths(L);
    MarkRegistered(L);
    ScriptModule::Instance().SetState(L);
}

}  // namespace

VEXA_EXPORT int luaopen_Kestrune(lua_State* L) {
    // No C++ exception may unwind through the Lua interpreter (luabind::open
    // throws when it runs inside a coroutine), and the error may only be
    // raised once no C++ object is left to destroy.
    if (Vexa::Script::TryOpen(L, "Kestrune", [L] { OpenEngine(L); })) return 0;
    return lua_error(L);
}
