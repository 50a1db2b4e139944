/*
 * Defines Vector4 and its component-wise operators. Each operator widens the left component to
 * double, which promotes the other operand too, and narrows each result back to float; the static
 * asserts make any change to size, alignment or field order fail to compile.
 */
#pragma once
// Four-component float vector: homogeneous points, colours, planes. A plain
// record shared with the sibling modules (x, y, z, w in memory order).
// Operations compute in double and round once per stored component.

#include <cstddef>
#include <type_traits>

namespace Vexa {

struct Vector4 {
    float x, y, z, w;

    Vector4() : x(0.0f), y(0.0f), z(0.0f), w(0.0f) {}
    // Vector4(2.0f) gives (2, 2, 2, 2); being explicit, a bare float never converts to Vector4, so
    // v + 2.0f picks the scalar overload.
    explicit Vector4(float f) : x(f), y(f), z(f), w(f) {}
    Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
};

static_assert(sizeof(Vector4) == 16 && alignof(Vector4) == 4,
              "Vector4 is four packed floats without 16-byte alignment (script userdata is 8-aligned)");
static_assert(offsetof(Vector4, x) == 0 && offsetof(Vector4, y) == 4 && offsetof(Vector4, z) == 8 &&
                  offsetof(Vector4, w) == 12,
              "Vector4 field order");
static_assert(std::is_standard_layout_v<Vector4> && std::is_trivially_copyable_v<Vector4>,
              "Vector4 is copied as raw bytes across modules");

// One rounding per component: 16777216 + 1 is exact in double (16777217) and then rounds to
// 16777216 in float.
inline Vector4 operator+(const Vector4& a, const Vector4& b) {
    return Vector4(float(double(a.x) + b.x), float(double(a.y) + b.y), float(double(a.z) + b.z),
                   float(double(a.w) + b.w));
}
inline Vector4 operator-(const Vector4& a, const Vector4& b) {
    return Vector4(float(double(a.x) - b.x), float(double(a.y) - b.y), float(double(a.z) - b.z),
                   float(double(a.w) - b.w));
}
inline Vector4 operator*(const Vector4& a, const Vector4& b) {
    return Vector4(float(double(a.x) * b.x), float(double(a.y) * b.y), float(double(a.z) * b.z),
                   float(double(a.w) * b.w));
}
// Under IEEE arithmetic, a zero component of b gives plus or minus infinity, or NaN for 0 / 0, in
// that component only.
inline Vector4 operator/(const Vector4& a, const Vector4& b) {
    return Vector4(float(double(a.x) / b.x), float(double(a.y) / b.y), float(double(a.z) / b.z),
                   float(double(a.w) / b.w));
}

inline Vector4 operator+(const Vector4& a, float f) {
    return Vector4(float(double(a.x) + f), float(double(a.y) + f), float(double(a.z) + f),
                   float(double(a.w) + f));
}
inline Vector4 operator-(const Vector4& a, float f) {
    return Vector4(float(double(a.x) - f), float(double(a.y) - f), float(double(a.z) - f),
                   float(double(a.w) - f));
}
inline Vector4 operator*(const Vector4& a, float f) {
    return Vector4(float(double(a.x) * f), float(double(a.y) * f), float(double(a.z) * f),
                   float(double(a.w) * f));
}
// Divides each component directly, where the Vector3 version multiplies by a double reciprocal;
// (1, 2, 3, 4) / 2 gives (0.5, 1, 1.5, 2).
inline Vector4 operator/(const Vector4& a, float f) {
    return Vector4(float(double(a.x) / f), float(double(a.y) / f), float(double(a.z) / f),
                   float(double(a.w) / f));
}

// Float equality: NaN equals nothing, 0 equals -0.
inline bool operator==(const Vector4& a, const Vector4& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}
// Defined as the negation of ==, so a vector holding a NaN is != itself.
inline bool operator!=(const Vector4& a, const Vector4& b) { return !(a == b); }

}  // namespace Vexa
