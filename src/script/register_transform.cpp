// Script class Transform: rotation, position and scale of a node or bone,
// with conversions to and from matrices and blending. Scripts own the values
// they construct.
//
// The engine's methods take pointers and ignore null; scripts get reference
// parameters instead, so that nil where a value is needed is reported as a
// script error rather than silently doing nothing.

#include <luabind/luabind.hpp>

#include "script/registration.h"
#include "vexa/math/transform.h"

namespace Vexa::Script {

namespace {

void SetPosition(Transform& t, const Vector3& p) { t.SetPosition(&p); }
void SetScale(Transform& t, const Vector3& s) { t.SetScale(&s); }
void SetQuaternion(Transform& t, const Quaternion& q) { t.SetQuaternion(&q); }
bool SetEulerAngle(Transform& t, const Vector3& angles) { return t.SetEulerAngle(&angles); }
bool FromMatrix(Transform& t, const MatriX4& m) { return t.FromMatrix(&m); }

// t:Slerp(other, f) returns the blend as a new transform.
Transform Slerp(const Transform& t, const Transform& other, float f) { return t.Slerp(&other, f); }

// t:Slerp(a, b, f) stores the blend of a and b in t: the in-place form that
// animation scripts use to avoid a new value per frame.
void SlerpInto(Transform& t, const Transform& a, const Transform& b, float f) { t = a.Slerp(&b, f); }

}  // namespace

luabind::scope RegisterTransform() {
    using namespace luabind;
    return class_<Transform>("Transform")
        .def(constructor<>())
        .def("SetPosition", &SetPosition)
        .def("GetPosition", &Transform::GetPosition)
        .def("SetScale", &SetScale)
        .def("GetScale", &Transform::GetScale)
        .def("SetQuaternion", &SetQuaternion)
        .def("GetQuaternion", &Transform::GetQuaternion)
        .def("SetEulerAngle", &SetEulerAngle)
        .def("GetEulerAngle", &Transform::GetEulerAngle)
        .def("FromMatrix", &FromMatrix)
        .def("ToMatrix", &Transform::ToMatrix)
        .def("Slerp", &Slerp)
        .def("Slerp", &SlerpInto);
}

}  // namespace Vexa::Script
