// Fast paths of the vector classes' arithmetic: vector op vector and
// vector op number for + - * /, computed by the engine's own operators. Every
// other pairing (a matrix operand, a number on the left, a wrong type) goes
// to the luabind operator bound in register_vectors.cpp.

#include <functional>

#include "script/fast_call.h"
#include "script/registration.h"
#include "vexa/math/vector2.h"
#include "vexa/math/vector3.h"
#include "vexa/math/vector4.h"

namespace Vexa::Script {

namespace {

template <class V, class Op>
int Arithmetic(lua_State* L) {
    if (const V* a = FastArg<const V>(L, 1)) {
        if (const V* b = FastArg<const V>(L, 2)) {
            PushValue(L, V(Op()(*a, *b)));
            return 1;
        }
        if (lua_type(L, 2) == LUA_TNUMBER) {
            PushValue(L, V(Op()(*a, static_cast<float>(lua_tonumber(L, 2)))));
            return 1;
        }
    }
    return CallReplaced(L);
}

template <class V>
void InstallArithmetic(lua_State* L) {
    FastClass cls(L, typeid(V));
    cls.SetOperator("__add", &Arithmetic<V, std::plus<>>);
    cls.SetOperator("__sub", &Arithmetic<V, std::minus<>>);
    cls.SetOperator("__mul", &Arithmetic<V, std::multiplies<>>);
    cls.SetOperator("__div", &Arithmetic<V, std::divides<>>);
}

}  // namespace

void InstallVectorFastPaths(lua_State* L) {
    InstallArithmetic<Vector2>(L);
    InstallArithmetic<Vector3>(L);
    InstallArithmetic<Vector4>(L);
}

}  // namespace Vexa::Script
