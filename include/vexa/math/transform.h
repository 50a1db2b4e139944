#pragma once
// A decomposed transform: rotation, position and per-axis scale, kept apart
// so that animation can blend them independently. As a matrix it scales
// first, then rotates, then translates: M = T·R·S. A plain record (rotation,
// position, scale in memory order) shared with the sibling modules.
//
// The operations taking pointers follow the engine's C-style signatures: a
// null pointer is ignored (setters do nothing, the others report false).

#include <cstddef>
#include <type_traits>

#include "vexa/math/matrix4.h"
#include "vexa/math/quaternion.h"
#include "vexa/math/vector3.h"

namespace Vexa {

struct Transform {
    Quaternion rotation;
    Vector3 position;
    Vector3 scale;

    // The identity: no rotation, at the origin, unit scale.
    Transform() : rotation(), position(), scale(1.0f) {}

    void SetPosition(const Vector3* p);
    Vector3 GetPosition() const { return position; }
    void SetScale(const Vector3* s);
    Vector3 GetScale() const { return scale; }
    void SetQuaternion(const Quaternion* q);
    Quaternion GetQuaternion() const { return rotation; }

    // Sets the rotation from Euler angles (see euler.h). Returns the result
    // of the matrix-to-quaternion conversion; on false the rotation is kept.
    bool SetEulerAngle(const Vector3* angles);
    Vector3 GetEulerAngle() const;

    // Splits m into position, scale and rotation so that ToMatrix() rebuilds
    // m for any product of translation, rotation and (possibly negative or
    // zero) axis scales. A mirroring m (negative determinant) gives a negative
    // x scale; an axis column shorter than FLT_MIN gives scale 0 and a
    // rotation axis completed from the other columns. Shear is not
    // representable and is lost. Returns false, leaving the transform
    // unchanged, when m holds no usable rotation (NaN or infinite entries).
    bool FromMatrix(const MatriX4* m);
    MatriX4 ToMatrix() const;

    // A new transform between this (t = 0) and other (t = 1): position and
    // scale blended linearly, rotation by QuatSlerp.
    Transform Slerp(const Transform* other, float t) const;
};

static_assert(sizeof(Transform) == 40 && alignof(Transform) == 4,
              "Transform is ten packed floats without 16-byte alignment (script userdata is 8-aligned)");
static_assert(offsetof(Transform, rotation) == 0 && offsetof(Transform, position) == 16 &&
                  offsetof(Transform, scale) == 28,
              "Transform field order: rotation, position, scale");
static_assert(std::is_standard_layout_v<Transform> && std::is_trivially_copyable_v<Transform>,
              "Transform is copied as raw bytes across modules");

}  // namespace Vexa
