// Script classes of the matrix values: Mat2, Mat3 and Mat4. Elements are
// properties _11.._44 (row, column); constructors take columns. Scripts own
// the values they construct; results of operators are new values.

#include <luabind/luabind.hpp>
#include <luabind/operator.hpp>

#include "script/registration.h"
#include "script/value_equality.h"
#include "vexa/math/matrix2.h"
#include "vexa/math/matrix3.h"
#include "vexa/math/matrix4.h"

namespace Vexa::Script {

// Returns Mat2, Mat3 and Mat4 in one scope. Each class binds __eq twice, once to SameClassEquals
// for its own type and once to OtherClassEquals. luabind keeps both as overloads and, at each
// comparison, picks the one whose parameters best match the two operands. The matrix binary
// operators call the matching C++ operators on the two values, so their results, including for
// division by a matrix or by zero, are whatever MatriX2, MatriX3 and MatriX4 define.
luabind::scope RegisterMatrices() {
    using namespace luabind;
    // Scalar operators are bound only with the matrix on the left. For example, m * 2 and m - 1
    // resolve to const_self * float() and const_self - float(), but 2 * m finds no matching
    // overload and raises a script error. Element properties are def_readwrite, so a script can
    // change one entry in place, such as m._12 = 0. The binding order, listed column by column,
    // has no effect on lookup.
    return class_<MatriX2>("Mat2")
               .def(constructor<>())
               .def(constructor<const Vector2&, const Vector2&>())
               .def_readwrite("_11", &MatriX2::_11)
               .def_readwrite("_21", &MatriX2::_21)
               .def_readwrite("_12", &MatriX2::_12)
               .def_readwrite("_22", &MatriX2::_22)
               .def(const_self + other<const MatriX2&>())
               .def(const_self - other<const MatriX2&>())
               .def(const_self * other<const MatriX2&>())
               .def(const_self / other<const MatriX2&>())
               .def(const_self + float())
               .def(const_self - float())
               .def(const_self * float())
               .def(const_self / float())
               .def("__eq", &SameClassEquals<MatriX2>)
               .def("__eq", &OtherClassEquals),
           class_<MatriX3>("Mat3")
               .def(constructor<>())
               .def(constructor<const Vector3&, const Vector3&, const Vector3&>())
               .def_readwrite("_11", &MatriX3::_11)
               .def_readwrite("_21", &MatriX3::_21)
               .def_readwrite("_31", &MatriX3::_31)
               .def_readwrite("_12", &MatriX3::_12)
               .def_readwrite("_22", &MatriX3::_22)
               .def_readwrite("_32", &MatriX3::_32)
               .def_readwrite("_13", &MatriX3::_13)
               .def_readwrite("_23", &MatriX3::_23)
               .def_readwrite("_33", &MatriX3::_33)
               .def(const_self + other<const MatriX3&>())
               .def(const_self - other<const MatriX3&>())
               .def(const_self * other<const MatriX3&>())
               .def(const_self / other<const MatriX3&>())
               .def(const_self + float())
               .def(const_self - float())
               .def(const_self * float())
               .def(const_self / float())
               .def("__eq", &SameClassEquals<MatriX3>)
               .def("__eq", &OtherClassEquals),
           class_<MatriX4>("Mat4")
               .def(constructor<>())
               .def(constructor<const Vector4&, const Vector4&, const Vector4&, const Vector4&>())
               .def_readwrite("_11", &MatriX4::_11)
               .def_readwrite("_21", &MatriX4::_21)
               .def_readwrite("_31", &MatriX4::_31)
               .def_readwrite("_41", &MatriX4::_41)
               .def_readwrite("_12", &MatriX4::_12)
               .def_readwrite("_22", &MatriX4::_22)
               .def_readwrite("_32", &MatriX4::_32)
               .def_readwrite("_42", &MatriX4::_42)
               .def_readwrite("_13", &MatriX4::_13)
               .def_readwrite("_23", &MatriX4::_23)
               .def_readwrite("_33", &MatriX4::_33)
               .def_readwrite("_43", &MatriX4::_43)
               .def_readwrite("_14", &MatriX4::_14)
               .def_readwrite("_24", &MatriX4::_24)
               .def_readwrite("_34", &MatriX4::_34)
               .def_readwrite("_44", &MatriX4::_44)
               .def(const_self + other<const MatriX4&>())
               .def(const_self - other<const MatriX4&>())
               .def(const_self * other<const MatriX4&>())
               .def(const_self / other<const MatriX4&>())
               .def(const_self + float())
               .def(const_self - float())
               .def(const_self * float())
               .def(const_self / float())
               .def("__eq", &SameClassEquals<MatriX4>)
               .def("__eq", &OtherClassEquals);
}

}  // namespace Vexa::Script
