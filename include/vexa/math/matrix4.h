#pragma once
// 4x4 float matrix in the layout the device uses: column by column (the first
// four floats are the first column), _ij is row i, column j. Points are
// columns transformed as M·p; a translation lives in _14, _24, _34.
// Operations compute in double and round once per stored element; the
// product and the point transforms are inline because scene updates and
// picking call them per node.

#include <cstddef>
#include <cstring>
#include <type_traits>

#include "vexa/math/vector3.h"
#include "vexa/math/vector4.h"

namespace Vexa {

struct MatriX4 {
    float _11, _21, _31, _41;
    float _12, _22, _32, _42;
    float _13, _23, _33, _43;
    float _14, _24, _34, _44;

    MatriX4()
        : _11(1.0f), _21(0.0f), _31(0.0f), _41(0.0f),
          _12(0.0f), _22(1.0f), _32(0.0f), _42(0.0f),
          _13(0.0f), _23(0.0f), _33(1.0f), _43(0.0f),
          _14(0.0f), _24(0.0f), _34(0.0f), _44(1.0f) {}
    MatriX4(const Vector4& c1, const Vector4& c2, const Vector4& c3, const Vector4& c4)
        : _11(c1.x), _21(c1.y), _31(c1.z), _41(c1.w),
          _12(c2.x), _22(c2.y), _32(c2.z), _42(c2.w),
          _13(c3.x), _23(c3.y), _33(c3.z), _43(c3.w),
          _14(c4.x), _24(c4.y), _34(c4.z), _44(c4.w) {}
};

static_assert(sizeof(MatriX4) == 64 && alignof(MatriX4) == 4,
              "MatriX4 is sixteen packed floats without 16-byte alignment (script userdata is 8-aligned)");
static_assert(offsetof(MatriX4, _11) == 0 && offsetof(MatriX4, _21) == 4 &&
                  offsetof(MatriX4, _31) == 8 && offsetof(MatriX4, _41) == 12 &&
                  offsetof(MatriX4, _12) == 16 && offsetof(MatriX4, _22) == 20 &&
                  offsetof(MatriX4, _32) == 24 && offsetof(MatriX4, _42) == 28 &&
                  offsetof(MatriX4, _13) == 32 && offsetof(MatriX4, _23) == 36 &&
                  offsetof(MatriX4, _33) == 40 && offsetof(MatriX4, _43) == 44 &&
                  offsetof(MatriX4, _14) == 48 && offsetof(MatriX4, _24) == 52 &&
                  offsetof(MatriX4, _34) == 56 && offsetof(MatriX4, _44) == 60,
              "MatriX4 is stored column by column");
static_assert(std::is_standard_layout_v<MatriX4> && std::is_trivially_copyable_v<MatriX4>,
              "MatriX4 is copied as raw bytes across modules");

float Determinant(const MatriX4& m);

// On success writes the inverse (adjugate over determinant) and returns true.
// When |determinant| < FLT_MIN returns false and leaves *out unchanged, so a
// caller that starts *out from the identity gets the identity.
bool Inverse(MatriX4* out, const MatriX4& m);

MatriX4 operator+(const MatriX4& a, const MatriX4& b);
MatriX4 operator-(const MatriX4& a, const MatriX4& b);
// a·inverse(b), with the identity standing in for the inverse of a singular b.
MatriX4 operator/(const MatriX4& a, const MatriX4& b);

// Element-wise with a number.
MatriX4 operator+(const MatriX4& a, float f);
MatriX4 operator-(const MatriX4& a, float f);
MatriX4 operator*(const MatriX4& a, float f);
MatriX4 operator/(const MatriX4& a, float f);

// Byte-wise equality of the whole record: 0 and -0 differ, identical NaNs
// are equal. Scripts rely on this to detect "unchanged" matrices.
inline bool operator==(const MatriX4& a, const MatriX4& b) {
    return std::memcmp(&a, &b, sizeof(MatriX4)) == 0;
}
inline bool operator!=(const MatriX4& a, const MatriX4& b) { return !(a == b); }

// The matrix product a·b: (a·b)·p applies b first.
inline MatriX4 operator*(const MatriX4& a, const MatriX4& b) {
    // Indexed copies: column-major, element (row r, column c) at c*4 + r.
    float fa[16], fb[16], fr[16];
    std::memcpy(fa, &a, sizeof fa);
    std::memcpy(fb, &b, sizeof fb);
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            fr[c * 4 + r] = float(double(fa[r]) * fb[c * 4] + double(fa[4 + r]) * fb[c * 4 + 1] +
                                  double(fa[8 + r]) * fb[c * 4 + 2] + double(fa[12 + r]) * fb[c * 4 + 3]);
        }
    }
    MatriX4 result;
    std::memcpy(&result, fr, sizeof fr);
    return result;
}

// The matrix that moves points by (x, y, z).
inline MatriX4 TranslationMatrix(float x, float y, float z) {
    MatriX4 m;
    m._14 = x;
    m._24 = y;
    m._34 = z;
    return m;
}

// The matrix that scales points by (x, y, z) about the origin.
inline MatriX4 ScalingMatrix(float x, float y, float z) {
    MatriX4 m;
    m._11 = x;
    m._22 = y;
    m._33 = z;
    return m;
}

// The point p = (x, y, z, 1) through m with the projective division by w.
// There is no guard for w = 0: callers that may meet one (projections of
// points on the eye plane) check the matrix themselves.
inline Vector3 TransformCoord(const Vector3& p, const MatriX4& m) {
    const double x = p.x, y = p.y, z = p.z;
    const double r = 1.0 / (m._41 * x + m._42 * y + m._43 * z + m._44);
    return Vector3(float((m._11 * x + m._12 * y + m._13 * z + m._14) * r),
                   float((m._21 * x + m._22 * y + m._23 * z + m._24) * r),
                   float((m._31 * x + m._32 * y + m._33 * z + m._34) * r));
}

// Written p * m for scripts; the point is still a column: the result is m·p.
inline Vector3 operator*(const Vector3& p, const MatriX4& m) { return TransformCoord(p, m); }

// m·v with all four components, no division. Written v * m for scripts.
inline Vector4 operator*(const Vector4& v, const MatriX4& m) {
    const double x = v.x, y = v.y, z = v.z, w = v.w;
    return Vector4(float(m._11 * x + m._12 * y + m._13 * z + m._14 * w),
                   float(m._21 * x + m._22 * y + m._23 * z + m._24 * w),
                   float(m._31 * x + m._32 * y + m._33 * z + m._34 * w),
                   float(m._41 * x + m._42 * y + m._43 * z + m._44 * w));
}

}  // namespace Vexa
