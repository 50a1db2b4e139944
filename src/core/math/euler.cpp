/*
 * Converts between Euler angles in radians and rotation matrices composed as Rz·Ry·Rx. The 3x3 and
 * 4x4 overloads share one angle extraction that reads only their upper-left elements.
 */
#include "vexa/math/euler.h"

#include <algorithm>
#include <cmath>

namespace Vexa {

namespace {

// Recovers x from _32/_33, y from asin(-_31) and z from _21/_11. For example, y = 0.5 stores _31 =
// -sin 0.5, which comes back as 0.5.
Vector3 AnglesOf(double m21, double m11, double m31, double m32, double m33) {
    // Rounding can push |_31| of a valid rotation just past 1, where asin
    // has no value; the pole is the answer then.
    const double sy = std::clamp(-m31, -1.0, 1.0);
    return Vector3(float(std::atan2(m32, m33)), float(std::asin(sy)), float(std::atan2(m21, m11)));
}

}  // namespace

// Everything is computed in double and rounded to float only once per element.
MatriX3 EulerToMatrix(const Vector3& angles) {
    const double sx = std::sin(double(angles.x)), cx = std::cos(double(angles.x));
    const double sy = std::sin(double(angles.y)), cy = std::cos(double(angles.y));
    const double sz = std::sin(double(angles.z)), cz = std::cos(double(angles.z));
    MatriX3 m;
    m._11 = float(cz * cy);
    m._12 = float(cz * sy * sx - sz * cx);
    m._13 = float(cz * sy * cx + sz * sx);
    m._21 = float(sz * cy);
    m._22 = float(sz * sy * sx + cz * cx);
    m._23 = float(sz * sy * cx - cz * sx);
    m._31 = float(-sy);
    m._32 = float(cy * sx);
    m._33 = float(cy * cx);
    return m;
}

Vector3 MatrixToEuler(const MatriX3& m) { return AnglesOf(m._21, m._11, m._31, m._32, m._33); }
Vector3 MatrixToEuler(const MatriX4& m) { return AnglesOf(m._21, m._11, m._31, m._32, m._33); }

}  // namespace Vexa
