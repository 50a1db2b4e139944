// Fast paths of the Transform setters that animation scripts call every
// frame. Anything else, wrong arguments included, goes to the luabind
// methods bound in register_transform.cpp.

#include "script/fast_call.h"
#include "script/registration.h"
#include "vexa/math/transform.h"

namespace Vexa::Script {

namespace {

// t:SetPosition(v) and its kin: a mutable transform and one value.
template <class A, void (Transform::*Set)(const A*)>
int SetValue(lua_State* L) {
    Transform* t = FastArg<Transform>(L, 1);
    const A* value = FastArg<const A>(L, 2);
    if (t == nullptr || value == nullptr || lua_gettop(L) != 2) return CallReplaced(L);
    (t->*Set)(value);
    return 0;
}

}  // namespace

void InstallTransformFastPaths(lua_State* L) {
    FastClass cls(L, typeid(Transform));
    cls.SetMethod("SetPosition", &SetValue<Vector3, &Transform::SetPosition>);
    cls.SetMethod("SetScale", &SetValue<Vector3, &Transform::SetScale>);
    cls.SetMethod("SetQuaternion", &SetValue<Quaternion, &Transform::SetQuaternion>);
}

}  // namespace Vexa::Script
