#pragma once
// A double-precision 3-vector for the inside of the bounds computations: the
// engine computes in double on float inputs and rounds once when it stores a
// result, so intermediate values never pass through float.

#include <cmath>

#include "vexa/math/vector3.h"
#include "vexa/math/vector4.h"

namespace Vexa::Bounds {

struct DVec3 {
    double x = 0.0, y = 0.0, z = 0.0;

    DVec3() = default;
    DVec3(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}
    explicit DVec3(const Vector3& v) : x(v.x), y(v.y), z(v.z) {}

    Vector3 ToFloat() const { return Vector3(float(x), float(y), float(z)); }
};

inline DVec3 operator+(const DVec3& a, const DVec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline DVec3 operator-(const DVec3& a, const DVec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline DVec3 operator-(const DVec3& a) { return {-a.x, -a.y, -a.z}; }
inline DVec3 operator*(const DVec3& a, double f) { return {a.x * f, a.y * f, a.z * f}; }
inline double Dot(const DVec3& a, const DVec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline DVec3 Cross(const DVec3& a, const DVec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double LengthSquared(const DVec3& a) { return Dot(a, a); }
inline double Length(const DVec3& a) { return std::sqrt(Dot(a, a)); }

// a·p.x + b·p.y + c·p.z + d: positive on the side the normal points to.
inline double PlaneValue(const Vector4& plane, const DVec3& p) {
    return double(plane.x) * p.x + double(plane.y) * p.y + double(plane.z) * p.z + double(plane.w);
}

}  // namespace Vexa::Bounds
