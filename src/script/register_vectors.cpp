// Script classes of the vector values: Vec2, Vec3, Vec4 and Quat. Scripts own
// the values they construct; results of operators are new values.

#include <luabind/luabind.hpp>
#include <luabind/operator.hpp>

#include "script/registration.h"
#include "script/value_equality.h"
#include "vexa/math/matrix3.h"
#include "vexa/math/matrix4.h"
#include "vexa/math/quaternion.h"
#include "vexa/math/vector2.h"
#include "vexa/math/vector3.h"
#include "vexa/math/vector4.h"

namespace Vexa::Script {

// Returns the four classes joined into one scope with luabind's comma operator. Each vector class
// gets a default constructor, a one-float constructor and one taking a float per component, plus
// read-write component fields. Vec2 multiplies by MatriX3, while Vec3 and Vec4 multiply by
// MatriX4. Two __eq overloads are bound per vector class: SameClassEquals for a same-class operand
// and OtherClassEquals for anything else, chosen by luabind's overload matching. Quat gets only
// constructors and fields here, with no operators or equality. InstallVectorFastPaths later
// replaces the constructors and + - * / bound here.
luabind::scope RegisterVectors() {
    using namespace luabind;
    // Operators take const operands so that values handed out as const still
    // combine. Only the left operand's class is asked: a number on the left
    // (2 * v) matches no overload and raises.
    return class_<Vector2>("Vec2")
               .def(constructor<>())
               .def(constructor<float>())
               .def(constructor<float, float>())
               .def_readwrite("x", &Vector2::x)
               .def_readwrite("y", &Vector2::y)
               .def(const_self + other<const Vector2&>())
               .def(const_self - other<const Vector2&>())
               .def(const_self * other<const Vector2&>())
               .def(const_self / other<const Vector2&>())
               .def(const_self + float())
               .def(const_self - float())
               .def(const_self * float())
               .def(const_self / float())
               .def(const_self * other<const MatriX3&>())
               .def("__eq", &SameClassEquals<Vector2>)
               .def("__eq", &OtherClassEquals),
           class_<Vector3>("Vec3")
               .def(constructor<>())
               .def(constructor<float>())
               .def(constructor<float, float, float>())
               .def_readwrite("x", &Vector3::x)
               .def_readwrite("y", &Vector3::y)
               .def_readwrite("z", &Vector3::z)
               .def(const_self + other<const Vector3&>())
               .def(const_self - other<const Vector3&>())
               .def(const_self * other<const Vector3&>())
               .def(const_self / other<const Vector3&>())
               .def(const_self + float())
               .def(const_self - float())
               .def(const_self * float())
               .def(const_self / float())
               .def(const_self * other<const MatriX4&>())
               .def("__eq", &SameClassEquals<Vector3>)
               .def("__eq", &OtherClassEquals),
           class_<Vector4>("Vec4")
               .def(constructor<>())
               .def(constructor<float>())
               .def(constructor<float, float, float, float>())
               .def_readwrite("x", &Vector4::x)
               .def_readwrite("y", &Vector4::y)
               .def_readwrite("z", &Vector4::z)
               .def_readwrite("w", &Vector4::w)
               .def(const_self + other<const Vector4&>())
               .def(const_self - other<const Vector4&>())
               .def(const_self * other<const Vector4&>())
               .def(const_self / other<const Vector4&>())
               .def(const_self + float())
               .def(const_self - float())
               .def(const_self * float())
               .def(const_self / float())
               .def(const_self * other<const MatriX4&>())
               .def("__eq", &SameClassEquals<Vector4>)
               .def("__eq", &OtherClassEquals),
           class_<Quaternion>("Quat")
               .def(constructor<>())
               .def(constructor<float, float, float, float>())
               .def_readwrite("x", &Quaternion::x)
               .def_readwrite("y", &Quaternion::y)
               .def_readwrite("z", &Quaternion::z)
               .def_readwrite("w", &Quaternion::w);
}

}  // namespace Vexa::Script
