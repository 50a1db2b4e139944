#pragma once
// Two-component float vector, a plain record shared with the sibling modules
// (x, y in memory order). Operations compute in double and round once per
// stored component, so results do not depend on the compiler's float
// contraction choices.

#include <cstddef>
#include <type_traits>

namespace Vexa {

struct Vector2 {
    float x, y;

    Vector2() : x(0.0f), y(0.0f) {}
    explicit Vector2(float f) : x(f), y(f) {}
    Vector2(float x_, float y_) : x(x_), y(y_) {}
};

static_assert(sizeof(Vector2) == 8 && alignof(Vector2) == 4, "Vector2 is two packed floats");
static_assert(offsetof(Vector2, x) == 0 && offsetof(Vector2, y) == 4, "Vector2 field order");
static_assert(std::is_standard_layout_v<Vector2> && std::is_trivially_copyable_v<Vector2>,
              "Vector2 is copied as raw bytes across modules");

inline Vector2 operator+(const Vector2& a, const Vector2& b) {
    return Vector2(float(double(a.x) + b.x), float(double(a.y) + b.y));
}
inline Vector2 operator-(const Vector2& a, const Vector2& b) {
    return Vector2(float(double(a.x) - b.x), float(double(a.y) - b.y));
}
inline Vector2 operator*(const Vector2& a, const Vector2& b) {
    return Vector2(float(double(a.x) * b.x), float(double(a.y) * b.y));
}
inline Vector2 operator/(const Vector2& a, const Vector2& b) {
    return Vector2(float(double(a.x) / b.x), float(double(a.y) / b.y));
}

inline Vector2 operator+(const Vector2& a, float f) {
    return Vector2(float(double(a.x) + f), float(double(a.y) + f));
}
inline Vector2 operator-(const Vector2& a, float f) {
    return Vector2(float(double(a.x) - f), float(double(a.y) - f));
}
inline Vector2 operator*(const Vector2& a, float f) {
    return Vector2(float(double(a.x) * f), float(double(a.y) * f));
}
inline Vector2 operator/(const Vector2& a, float f) {
    return Vector2(float(double(a.x) / f), float(double(a.y) / f));
}

// Float equality: NaN equals nothing, 0 equals -0.
inline bool operator==(const Vector2& a, const Vector2& b) { return a.x == b.x && a.y == b.y; }
inline bool operator!=(const Vector2& a, const Vector2& b) { return !(a == b); }

}  // namespace Vexa
