// Fast paths of the normalisations among the global math functions. Anything
// else, wrong arguments included, goes to the luabind functions bound in
// register_math_functions.cpp.

#include "script/fast_call.h"
#include "script/registration.h"
#include "vexa/math/quaternion.h"
#include "vexa/math/vector3.h"

namespace Vexa::Script {

namespace {

// Vec3Normalize(out, v): out itself, or nil for the zero vector.
int Vec3NormalizeFast(lua_State* L) {
    Vector3* out = FastArg<Vector3>(L, 1);
    const Vector3* in = FastArg<const Vector3>(L, 2);
    if (out == nullptr || in == nullptr || lua_gettop(L) != 2) return CallReplaced(L);
    if (Vec3Normalize(out, in) == nullptr) {
        lua_pushnil(L);
    } else {
        lua_pushvalue(L, 1);
    }
    return 1;
}

// QuatNormalize(out, q): the length of q.
int QuatNormalizeFast(lua_State* L) {
    Quaternion* out = FastArg<Quaternion>(L, 1);
    const Quaternion* in = FastArg<const Quaternion>(L, 2);
    if (out == nullptr || in == nullptr || lua_gettop(L) != 2) return CallReplaced(L);
    lua_pushnumber(L, QuatNormalize(out, in));
    return 1;
}

}  // namespace

void InstallMathFunctionFastPaths(lua_State* L) {
    SetFastFunction(L, "Vec3Normalize", &Vec3NormalizeFast);
    SetFastFunction(L, "QuatNormalize", &QuatNormalizeFast);
}

}  // namespace Vexa::Script
