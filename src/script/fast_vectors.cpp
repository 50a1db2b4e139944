// Fast paths of the vector classes: their constructors, and vector op vector
// and vector op number for + - * /, computed by the engine's own operators.
// Every other call (a matrix operand, a number on the left, a wrong type or
// count) goes to the luabind constructor or operator bound in
// register_vectors.cpp.

#include <functional>

#include "script/fast_call.h"
#include "script/registration.h"
#include "vexa/math/quaternion.h"
#include "vexa/math/vector2.h"
#include "vexa/math/vector3.h"
#include "vexa/math/vector4.h"

namespace Vexa::Script {

namespace {

// The constructors bound for scripts, by number of components (c holds
// count of them); false for a count the class does not take.
bool FromComponents(const float* c, int count, Vector2* v) {
    if (count == 0) *v = Vector2();
    if (count == 1) *v = Vector2(c[0]);
    if (count == 2) *v = Vector2(c[0], c[1]);
    return count <= 2;
}
bool FromComponents(const float* c, int count, Vector3* v) {
    if (count == 0) *v = Vector3();
    if (count == 1) *v = Vector3(c[0]);
    if (count == 3) *v = Vector3(c[0], c[1], c[2]);
    return count <= 1 || count == 3;
}
bool FromComponents(const float* c, int count, Vector4* v) {
    if (count == 0) *v = Vector4();
    if (count == 1) *v = Vector4(c[0]);
    if (count == 4) *v = Vector4(c[0], c[1], c[2], c[3]);
    return count <= 1 || count == 4;
}
bool FromComponents(const float* c, int count, Quaternion* q) {
    if (count == 0) *q = Quaternion();
    if (count == 4) *q = Quaternion(c[0], c[1], c[2], c[3]);
    return count == 0 || count == 4;
}

// V(...) with up to N numbers, stored inside the new instance record.
template <class V, int N>
int Construct(lua_State* L) {
    const int count = lua_gettop(L) - 1;
    luabind::detail::object_rep* instance = NewInstance(L);
    if (instance == nullptr || count > N) return CallReplaced(L);
    float c[N] = {};
    for (int i = 0; i < count; ++i) {
        if (lua_type(L, 2 + i) != LUA_TNUMBER) return CallReplaced(L);
        c[i] = static_cast<float>(lua_tonumber(L, 2 + i));
    }
    V value;
    if (!FromComponents(c, count, &value)) return CallReplaced(L);
    SetInlineValue(instance, value);
    return 0;
}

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

template <class V, int N>
void InstallVector(lua_State* L) {
    FastClass cls(L, typeid(V));
    cls.SetMethod("__init", &Construct<V, N>);
    cls.SetOperator("__add", &Arithmetic<V, std::plus<>>);
    cls.SetOperator("__sub", &Arithmetic<V, std::minus<>>);
    cls.SetOperator("__mul", &Arithmetic<V, std::multiplies<>>);
    cls.SetOperator("__div", &Arithmetic<V, std::divides<>>);
}

}  // namespace

void InstallVectorFastPaths(lua_State* L) {
    InstallVector<Vector2, 2>(L);
    InstallVector<Vector3, 3>(L);
    InstallVector<Vector4, 4>(L);
    FastClass(L, typeid(Quaternion)).SetMethod("__init", &Construct<Quaternion, 4>);
}

}  // namespace Vexa::Script
