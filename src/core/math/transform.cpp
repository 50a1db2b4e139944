/*
 * Converts a transform held as position, per-axis scale and rotation quaternion to and from a 4×4
 * matrix and Euler angles, and blends two transforms. ToMatrix builds rotation times scale with
 * the position in the fourth column, and FromMatrix undoes it: column lengths become the scale and
 * normalised columns become the rotation axes, collapsed axes are rebuilt and a mirror is folded
 * into a negative x scale. The helpers in the anonymous namespace do this column arithmetic in
 * double before narrowing to float. SetPosition, SetScale and SetQuaternion ignore null.
 */
#include "vexa/math/transform.h"

#include <cfloat>
#include <cmath>

#include "vexa/math/constants.h"
#include "vexa/math/euler.h"

namespace Vexa {

namespace {

// One matrix column as three doubles, so lengths, dot and cross products keep double precision
// until the rotation is rebuilt.
struct Axis {
    double v[3];
};

double LengthOf(const Axis& a) { return std::sqrt(a.v[0] * a.v[0] + a.v[1] * a.v[1] + a.v[2] * a.v[2]); }

Axis CrossOf(const Axis& a, const Axis& b) {
    return {{a.v[1] * b.v[2] - a.v[2] * b.v[1], a.v[2] * b.v[0] - a.v[0] * b.v[2],
             a.v[0] * b.v[1] - a.v[1] * b.v[0]}};
}

double DotOf(const Axis& a, const Axis& b) {
    return a.v[0] * b.v[0] + a.v[1] * b.v[1] + a.v[2] * b.v[2];
}

Axis Scaled(const Axis& a, double f) { return {{a.v[0] * f, a.v[1] * f, a.v[2] * f}}; }

// Any unit vector perpendicular to the unit vector u: crossed with the world
// axis least aligned with u, so the cross product is never short.
Axis Perpendicular(const Axis& u) {
    // Picks the component of smallest magnitude, and on a tie the lower index; e.g. u = (0.6, 0.8,
    // 0) picks z, and u × z = (0.8, -0.6, 0), already of length 1.
    int least = 0;
    for (int i = 1; i < 3; ++i)
        if (std::fabs(u.v[i]) < std::fabs(u.v[least])) least = i;
    Axis e{{0.0, 0.0, 0.0}};
    e.v[least] = 1.0;
    const Axis p = CrossOf(u, e);
    return Scaled(p, 1.0 / LengthOf(p));
}

}  // namespace

void Transform::SetPosition(const Vector3* p) {
    if (p != nullptr) position = *p;
}

void Transform::SetScale(const Vector3* s) {
    if (s != nullptr) scale = *s;
}

void Transform::SetQuaternion(const Quaternion* q) {
    if (q != nullptr) rotation = *q;
}

bool Transform::SetEulerAngle(const Vector3* angles) {
    if (angles == nullptr) return false;
    // Euler angles go through a matrix, and the quaternion is written straight into rotation; the
    // result is what that conversion returns.
    const MatriX3 r = EulerToMatrix(*angles);
    return QuatToMatrix(&rotation, &r);
}

Vector3 Transform::GetEulerAngle() const {
    MatriX3 r;
    QuatToMatrix(&r, &rotation);
    return MatrixToEuler(r);
}

MatriX4 Transform::ToMatrix() const {
    MatriX4 m;
    QuatToMatrix(&m, &rotation);
    const double sx = scale.x, sy = scale.y, sz = scale.z;
    // R·S scales the columns of R.
    m._11 = float(m._11 * sx); m._21 = float(m._21 * sx); m._31 = float(m._31 * sx);
    m._12 = float(m._12 * sy); m._22 = float(m._22 * sy); m._32 = float(m._32 * sy);
    m._13 = float(m._13 * sz); m._23 = float(m._23 * sz); m._33 = float(m._33 * sz);
    // Translation sits in _14, _24 and _34, the same cells FromMatrix reads the position back
    // from.
    m._14 = position.x;
    m._24 = position.y;
    m._34 = position.z;
    return m;
}

// Null, a non-finite column length or a failed quaternion conversion returns false before any
// member is assigned, so the transform is left as it was.
bool Transform::FromMatrix(const MatriX4* m) {
    if (m == nullptr) return false;
    // The columns of the upper 3×3 are the scaled axes ToMatrix wrote.
    Axis axes[3] = {{{m->_11, m->_21, m->_31}}, {{m->_12, m->_22, m->_32}}, {{m->_13, m->_23, m->_33}}};
    double lengths[3];
    bool present[3];
    int missing = 0;
    for (int i = 0; i < 3; ++i) {
        lengths[i] = LengthOf(axes[i]);
        if (!std::isfinite(lengths[i])) return false;
        // A collapsed axis (scale 0) carries no direction; it is rebuilt from
        // the others below so that the rotation stays proper.
        present[i] = lengths[i] >= FLT_MIN;
        if (present[i]) {
            axes[i] = Scaled(axes[i], 1.0 / lengths[i]);
        } else {
            // The length is zeroed so a collapsed axis reports a scale of exactly 0.
            lengths[i] = 0.0;
            ++missing;
        }
    }

    if (missing == 0) {
        // A mirror cannot be a rotation: carry it as a negative x scale.
        if (DotOf(axes[0], CrossOf(axes[1], axes[2])) < 0.0) {
            // Example: columns (-2,0,0), (0,1,0), (0,0,1) normalise to a determinant of -1, so x
            // becomes (1,0,0) with length -2, giving scale (-2,1,1) and no rotation.
            lengths[0] = -lengths[0];
            axes[0] = Scaled(axes[0], -1.0);
        }
    } else if (missing == 1) {
        // Right-handed completion: x = y × z, y = z × x, z = x × y.
        const int k = present[0] ? (present[1] ? 2 : 1) : 0;
        // Taking the other two in cyclic order keeps the frame right-handed; for k = 1 this is z ×
        // x.
        const Axis c = CrossOf(axes[(k + 1) % 3], axes[(k + 2) % 3]);
        const double l = LengthOf(c);
        if (l >= FLT_MIN) {
            axes[k] = Scaled(c, 1.0 / l);
        } else {
            // The two remaining axes are parallel: keep one of them only.
            present[(k + 2) % 3] = false;
            // Only axis (k+1)%3 remains for the branch below; the dropped axis's length stays in
            // the scale.
            missing = 2;
        }
    }
    if (missing == 2) {
        const int k = present[0] ? 0 : (present[1] ? 1 : 2);
        // k is now the only present axis; the next axis is any perpendicular to it and the third
        // is their cross product, in cyclic order.
        axes[(k + 1) % 3] = Perpendicular(axes[k]);
        axes[(k + 2) % 3] = CrossOf(axes[k], axes[(k + 1) % 3]);
    } else if (missing == 3) {
        // With every axis collapsed the rotation is identity and the scale is zero on all axes.
        axes[0] = {{1.0, 0.0, 0.0}};
        axes[1] = {{0.0, 1.0, 0.0}};
        axes[2] = {{0.0, 0.0, 1.0}};
    }

    const MatriX3 r(Vector3(float(axes[0].v[0]), float(axes[0].v[1]), float(axes[0].v[2])),
                    Vector3(float(axes[1].v[0]), float(axes[1].v[1]), float(axes[1].v[2])),
                    Vector3(float(axes[2].v[0]), float(axes[2].v[1]), float(axes[2].v[2])));
    Quaternion q;
    if (!QuatToMatrix(&q, &r)) return false;
    QuatNormalize(&q, &q);
    rotation = q;
    position = Vector3(m->_14, m->_24, m->_34);
    scale = Vector3(float(lengths[0]), float(lengths[1]), float(lengths[2]));
    return true;
}

// Position and scale blend linearly in double and rotation goes through QuatSlerp; t is not
// clamped, so values outside 0..1 extrapolate position and scale. A null other returns a copy of
// this transform.
Transform Transform::Slerp(const Transform* other, float t) const {
    if (other == nullptr) return *this;
    const double u = 1.0 - t;
    const auto blend = [u, t](const Vector3& a, const Vector3& b) {
        return Vector3(float(a.x * u + b.x * double(t)), float(a.y * u + b.y * double(t)),
                       float(a.z * u + b.z * double(t)));
    };
    Transform result;
    result.position = blend(position, other->position);
    result.scale = blend(scale, other->scale);
    QuatSlerp(&result.rotation, &rotation, &other->rotation, t);
    return result;
}

}  // namespace Vexa
