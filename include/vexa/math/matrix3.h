#pragma once
// 3x3 float matrix, stored column by column (_11, _21, _31, _12, ...); _ij is
// row i, column j. Used for rotations and 2D affine transforms. A plain
// record; operations compute in double and round once per stored element.

#include <cstddef>
#include <type_traits>

#include "vexa/math/vector2.h"
#include "vexa/math/vector3.h"

namespace Vexa {

struct MatriX3 {
    float _11, _21, _31;
    float _12, _22, _32;
    float _13, _23, _33;

    MatriX3()
        : _11(1.0f), _21(0.0f), _31(0.0f),
          _12(0.0f), _22(1.0f), _32(0.0f),
          _13(0.0f), _23(0.0f), _33(1.0f) {}
    MatriX3(const Vector3& c1, const Vector3& c2, const Vector3& c3)
        : _11(c1.x), _21(c1.y), _31(c1.z),
          _12(c2.x), _22(c2.y), _32(c2.z),
          _13(c3.x), _23(c3.y), _33(c3.z) {}
};

static_assert(sizeof(MatriX3) == 36 && alignof(MatriX3) == 4, "MatriX3 is nine packed floats");
static_assert(offsetof(MatriX3, _11) == 0 && offsetof(MatriX3, _21) == 4 &&
                  offsetof(MatriX3, _31) == 8 && offsetof(MatriX3, _12) == 12 &&
                  offsetof(MatriX3, _22) == 16 && offsetof(MatriX3, _32) == 20 &&
                  offsetof(MatriX3, _13) == 24 && offsetof(MatriX3, _23) == 28 &&
                  offsetof(MatriX3, _33) == 32,
              "MatriX3 is stored column by column");
static_assert(std::is_standard_layout_v<MatriX3> && std::is_trivially_copyable_v<MatriX3>,
              "MatriX3 is copied as raw bytes across modules");

float Determinant(const MatriX3& m);

// On success writes the inverse and returns true. A matrix whose determinant
// is below FLT_MIN in magnitude has no usable inverse: returns false and
// leaves *out unchanged.
bool Inverse(MatriX3* out, const MatriX3& m);

MatriX3 operator+(const MatriX3& a, const MatriX3& b);
MatriX3 operator-(const MatriX3& a, const MatriX3& b);
// The matrix product a·b (b applies first).
MatriX3 operator*(const MatriX3& a, const MatriX3& b);
// a·inverse(b), with the identity standing in for the inverse of a singular b.
MatriX3 operator/(const MatriX3& a, const MatriX3& b);

// Element-wise with a number.
MatriX3 operator+(const MatriX3& a, float f);
MatriX3 operator-(const MatriX3& a, float f);
MatriX3 operator*(const MatriX3& a, float f);
MatriX3 operator/(const MatriX3& a, float f);

// Byte-wise equality of the whole record: 0 and -0 differ, identical NaNs
// are equal. Scripts rely on this to detect "unchanged" matrices.
bool operator==(const MatriX3& a, const MatriX3& b);
inline bool operator!=(const MatriX3& a, const MatriX3& b) { return !(a == b); }

// The 2D point (x, y, 1) through an affine 3x3 matrix, without projection:
// (_11·x + _12·y + _13, _21·x + _22·y + _23). Written v * m for scripts.
Vector2 operator*(const Vector2& v, const MatriX3& m);

}  // namespace Vexa
