#pragma once
// Three-component float vector: positions, directions, scales and Euler
// angles. A plain record shared with the sibling modules (x, y, z in memory
// order). Operations compute in double and round once per stored component.

#include <cmath>
#include <cstddef>
#include <type_traits>

namespace Vexa {

struct Vector3 {
    float x, y, z;

    Vector3() : x(0.0f), y(0.0f), z(0.0f) {}
    explicit Vector3(float f) : x(f), y(f), z(f) {}
    Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
};

static_assert(sizeof(Vector3) == 12 && alignof(Vector3) == 4, "Vector3 is three packed floats");
static_assert(offsetof(Vector3, x) == 0 && offsetof(Vector3, y) == 4 && offsetof(Vector3, z) == 8,
              "Vector3 field order");
static_assert(std::is_standard_layout_v<Vector3> && std::is_trivially_copyable_v<Vector3>,
              "Vector3 is copied as raw bytes across modules");

inline Vector3 operator+(const Vector3& a, const Vector3& b) {
    return Vector3(float(double(a.x) + b.x), float(double(a.y) + b.y), float(double(a.z) + b.z));
}
inline Vector3 operator-(const Vector3& a, const Vector3& b) {
    return Vector3(float(double(a.x) - b.x), float(double(a.y) - b.y), float(double(a.z) - b.z));
}
inline Vector3 operator*(const Vector3& a, const Vector3& b) {
    return Vector3(float(double(a.x) * b.x), float(double(a.y) * b.y), float(double(a.z) * b.z));
}
inline Vector3 operator/(const Vector3& a, const Vector3& b) {
    return Vector3(float(double(a.x) / b.x), float(double(a.y) / b.y), float(double(a.z) / b.z));
}

inline Vector3 operator+(const Vector3& a, float f) {
    return Vector3(float(double(a.x) + f), float(double(a.y) + f), float(double(a.z) + f));
}
inline Vector3 operator-(const Vector3& a, float f) {
    return Vector3(float(double(a.x) - f), float(double(a.y) - f), float(double(a.z) - f));
}
inline Vector3 operator*(const Vector3& a, float f) {
    return Vector3(float(double(a.x) * f), float(double(a.y) * f), float(double(a.z) * f));
}
// Multiplies by the reciprocal, as the engine always has; with the reciprocal
// kept in double the result rounds like a true division.
inline Vector3 operator/(const Vector3& a, float f) {
    const double r = 1.0 / f;
    return Vector3(float(a.x * r), float(a.y * r), float(a.z * r));
}

// Float equality: NaN equals nothing, 0 equals -0.
inline bool operator==(const Vector3& a, const Vector3& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
inline bool operator!=(const Vector3& a, const Vector3& b) { return !(a == b); }

inline float Dot(const Vector3& a, const Vector3& b) {
    return float(double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z);
}
inline Vector3 Cross(const Vector3& a, const Vector3& b) {
    return Vector3(float(double(a.y) * b.z - double(a.z) * b.y),
                   float(double(a.z) * b.x - double(a.x) * b.z),
                   float(double(a.x) * b.y - double(a.y) * b.x));
}
inline float Length(const Vector3& v) {
    return float(std::sqrt(double(v.x) * v.x + double(v.y) * v.y + double(v.z) * v.z));
}

// out = in / length(in), returning out. When the length is exactly zero the
// direction is undefined: returns null and leaves *out unchanged. out may
// alias in.
Vector3* Vec3Normalize(Vector3* out, const Vector3* in);

}  // namespace Vexa
