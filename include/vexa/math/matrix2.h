#pragma once
// 2x2 float matrix, stored column by column (_11, _21, _12, _22); _ij is row
// i, column j. A plain record; operations compute in double and round once
// per stored element.

#include <cstddef>
#include <type_traits>

#include "vexa/math/vector2.h"

namespace Vexa {

struct MatriX2 {
    float _11, _21;
    float _12, _22;

    MatriX2() : _11(1.0f), _21(0.0f), _12(0.0f), _22(1.0f) {}
    MatriX2(const Vector2& c1, const Vector2& c2) : _11(c1.x), _21(c1.y), _12(c2.x), _22(c2.y) {}
};

static_assert(sizeof(MatriX2) == 16 && alignof(MatriX2) == 4, "MatriX2 is four packed floats");
static_assert(offsetof(MatriX2, _11) == 0 && offsetof(MatriX2, _21) == 4 &&
                  offsetof(MatriX2, _12) == 8 && offsetof(MatriX2, _22) == 12,
              "MatriX2 is stored column by column");
static_assert(std::is_standard_layout_v<MatriX2> && std::is_trivially_copyable_v<MatriX2>,
              "MatriX2 is copied as raw bytes across modules");

float Determinant(const MatriX2& m);

// On success writes the inverse and returns true. A matrix whose determinant
// is below FLT_MIN in magnitude has no usable inverse: returns false and
// leaves *out unchanged.
bool Inverse(MatriX2* out, const MatriX2& m);

MatriX2 operator+(const MatriX2& a, const MatriX2& b);
MatriX2 operator-(const MatriX2& a, const MatriX2& b);
// The matrix product a·b (b applies first).
MatriX2 operator*(const MatriX2& a, const MatriX2& b);
// a·inverse(b), with the identity standing in for the inverse of a singular b.
MatriX2 operator/(const MatriX2& a, const MatriX2& b);

// Element-wise with a number.
MatriX2 operator+(const MatriX2& a, float f);
MatriX2 operator-(const MatriX2& a, float f);
MatriX2 operator*(const MatriX2& a, float f);
MatriX2 operator/(const MatriX2& a, float f);

// Element-wise float equality (NaN equals nothing, 0 equals -0).
bool operator==(const MatriX2& a, const MatriX2& b);
inline bool operator!=(const MatriX2& a, const MatriX2& b) { return !(a == b); }

}  // namespace Vexa
