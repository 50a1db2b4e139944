#pragma once
// Euler angles (x, y, z) in radians for the rotation R = Rz(z)·Ry(y)·Rx(x):
// a point turns about X first, then Y, then Z. Tools and scripts exchange
// orientations in this form.

#include "vexa/math/matrix3.h"
#include "vexa/math/matrix4.h"
#include "vexa/math/vector3.h"

namespace Vexa {

MatriX3 EulerToMatrix(const Vector3& angles);

// Back from the rotation part: y = asin(-_31), x = atan2(_32, _33),
// z = atan2(_21, _11). y lies in [-pi/2, pi/2]; at exactly +-pi/2 the split
// between x and z is arbitrary (gimbal lock).
Vector3 MatrixToEuler(const MatriX3& m);
Vector3 MatrixToEuler(const MatriX4& m);

}  // namespace Vexa
