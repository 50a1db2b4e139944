// Global script functions of the math library: normalisation, quaternion
// conversions and blending, random numbers and bit operations.
//
// Output values are passed by the script (out = Quat(); QuatNormalize(out, q))
// as with the engine's C-style functions; they are bound with reference
// parameters so that nil raises a script error instead of being written
// through.

#include <lua.hpp>

#include <luabind/luabind.hpp>
#include <luabind/out_value_policy.hpp>

#include "script/registration.h"
#include "vexa/math/bits.h"
#include "vexa/math/quaternion.h"
#include "vexa/math/random.h"
#include "vexa/math/vector3.h"

namespace Vexa::Script {

// A result that is one of the call's own arguments (by stack index), or nil
// for index 0: hands back the script's value itself without the registry
// round trip of a luabind::object.
struct ArgumentResult {
    int index;
};

}  // namespace Vexa::Script

namespace luabind {

template <>
struct default_converter<Vexa::Script::ArgumentResult>
    : native_converter_base<Vexa::Script::ArgumentResult> {
    // Only ever a result: no script value converts into it.
    static int compute_score(lua_State*, int) { return -1; }
    Vexa::Script::ArgumentResult from(lua_State*, int) { return {0}; }
    void to(lua_State* L, const Vexa::Script::ArgumentResult& r) {
        if (r.index > 0) {
            lua_pushvalue(L, r.index);
        } else {
            lua_pushnil(L);
        }
    }
};

}  // namespace luabind

namespace Vexa::Script {

namespace {

// Returns the script's own out value (not a copy), or nil for a zero vector.
ArgumentResult Vec3NormalizeScript(Vector3& out, const Vector3& in) {
    return {Vec3Normalize(&out, &in) != nullptr ? 1 : 0};
}

float QuatNormalizeScript(Quaternion& out, const Quaternion& in) { return QuatNormalize(&out, &in); }

bool QuatFromAxisAngleScript(Quaternion& out, const Vector3& axis, float angle) {
    return QuatFromAxisAngle(&out, &axis, angle);
}

// Lua has no float out parameter: the angle comes back as a second result,
// ok, angle = QuatToAxisAngle(axis, q), with angle 0 when ok is false.
bool QuatToAxisAngleScript(Vector3& axis, float* angle, const Quaternion& q) {
    return QuatToAxisAngle(&axis, angle, &q);
}

void QuatToMatrixScript(MatriX4& out, const Quaternion& q) { QuatToMatrix(&out, &q); }
bool MatrixToQuatScript(Quaternion& out, const MatriX4& m) { return QuatToMatrix(&out, &m); }

void QuatSlerpScript(Quaternion& out, const Quaternion& a, const Quaternion& b, float t) {
    QuatSlerp(&out, &a, &b, t);
}

}  // namespace

luabind::scope RegisterMathFunctions() {
    using namespace luabind;
    return def("BitXOR", &BitXOR),
           def("BitAND", &BitAND),
           def("BitOR", &BitOR),
           def("RandomSign", &RandomSign),
           def("Random55", &Random55),
           def("Random11", &Random11),
           def("Random0x", &Random0x),
           def("Random01", &Random01),
           def("QuatSlerp", &QuatSlerpScript),
           def("QuatToMatrix", &QuatToMatrixScript),
           def("QuatToMatrix", &MatrixToQuatScript),
           def("QuatToAxisAngle", &QuatToAxisAngleScript, pure_out_value(_2)),
           def("QuatFromAxisAngle", &QuatFromAxisAngleScript),
           def("QuatNormalize", &QuatNormalizeScript),
           def("Vec3Normalize", &Vec3NormalizeScript);
}

}  // namespace Vexa::Script
