#pragma once
// Rotation quaternion (x, y, z, w) with w the scalar part, a plain record
// shared with the sibling modules. The conversions to and from matrices use
// the engine's column-vector convention: the matrix of q rotates a column
// point p as R·p.

#include <cstddef>
#include <type_traits>

#include "vexa/math/matrix3.h"
#include "vexa/math/matrix4.h"
#include "vexa/math/vector3.h"

namespace Vexa {

struct Quaternion {
    float x, y, z, w;

    // The identity rotation.
    Quaternion() : x(0.0f), y(0.0f), z(0.0f), w(1.0f) {}
    Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
};

static_assert(sizeof(Quaternion) == 16 && alignof(Quaternion) == 4,
              "Quaternion is four packed floats without 16-byte alignment (script userdata is 8-aligned)");
static_assert(offsetof(Quaternion, x) == 0 && offsetof(Quaternion, y) == 4 &&
                  offsetof(Quaternion, z) == 8 && offsetof(Quaternion, w) == 12,
              "Quaternion field order: vector part, then scalar");
static_assert(std::is_standard_layout_v<Quaternion> && std::is_trivially_copyable_v<Quaternion>,
              "Quaternion is copied as raw bytes across modules");

// *out = in / |in| over all four components; returns |in|. A quaternion
// shorter than EPS4 has no direction: returns 0 and leaves *out unchanged.
// out may alias in.
float QuatNormalize(Quaternion* out, const Quaternion* in);

// *out = (axis·sin(angle/2), cos(angle/2)). The axis is taken as given, not
// normalised, so a scaled axis gives a scaled vector part. Returns true.
bool QuatFromAxisAngle(Quaternion* out, const Vector3* axis, float angle);

// The axis and angle (radians) of q, from h = acos(q.w): axis = q.xyz /
// sin(h), angle = 2h. Returns false and writes nothing when h is not above
// EPS4 (no rotation) or when |q.w| > 1 (not a unit quaternion).
bool QuatToAxisAngle(Vector3* axis, float* angle, const Quaternion* q);

// Spherical blend from a (t = 0) to b (t = 1), without normalising the
// result. b is negated first when a·b < EPS, so the blend takes the short way
// (and a pair that is only just on the same side counts as opposite); near
// a·b = 1 the blend is linear. out may alias a or b.
void QuatSlerp(Quaternion* out, const Quaternion* a, const Quaternion* b, float t);

// The rotation matrix of q (q is not normalised first). The 4x4 form has no
// translation or projection: _14.._34 and _41.._43 are 0, _44 is 1.
void QuatToMatrix(MatriX4* out, const Quaternion* q);
void QuatToMatrix(MatriX3* out, const Quaternion* q);

// The other direction, named as scripts know it: *out = the quaternion of the
// rotation part of m. m must be a rotation (orthonormal, determinant +1) for
// a meaningful result. Returns false, leaving *out unchanged, when no
// conversion branch is numerically safe; for a finite matrix one always is,
// so in practice that means NaN entries.
bool QuatToMatrix(Quaternion* out, const MatriX4* m);
bool QuatToMatrix(Quaternion* out, const MatriX3* m);

}  // namespace Vexa
