#include "vexa/math/quaternion.h"

#include <cmath>
#include <utility>

#include "vexa/math/constants.h"

namespace Vexa {

namespace {

// The rotation part of a 3x3 or 4x4 matrix, row-major, in double.
struct Rotation3 {
    double m[3][3];
};

Rotation3 RotationPart(const MatriX3& a) {
    return {{{a._11, a._12, a._13}, {a._21, a._22, a._23}, {a._31, a._32, a._33}}};
}
Rotation3 RotationPart(const MatriX4& a) {
    return {{{a._11, a._12, a._13}, {a._21, a._22, a._23}, {a._31, a._32, a._33}}};
}

Rotation3 RotationOf(const Quaternion& q) {
    const double x = q.x, y = q.y, z = q.z, w = q.w;
    return {{{1.0 - 2.0 * y * y - 2.0 * z * z, 2.0 * x * y - 2.0 * w * z, 2.0 * x * z + 2.0 * w * y},
             {2.0 * x * y + 2.0 * w * z, 1.0 - 2.0 * x * x - 2.0 * z * z, 2.0 * y * z - 2.0 * w * x},
             {2.0 * x * z - 2.0 * w * y, 2.0 * y * z + 2.0 * w * x, 1.0 - 2.0 * x * x - 2.0 * y * y}}};
}

double SnapTiny(double v) { return std::fabs(v) < EPS4 ? 0.0 : v; }

bool QuaternionOf(Quaternion* out, const Rotation3& r) {
    const double (&m)[3][3] = r.m;
    const double trace = m[0][0] + m[1][1] + m[2][2];
    if (trace > 0.0) {
        const double s = 0.5 / std::sqrt(trace + 1.0);
        // Snapping keeps rotations about one axis exact: no 1e-9 noise in
        // the other two components of a pure yaw.
        *out = Quaternion(float(SnapTiny((m[2][1] - m[1][2]) * s)),
                          float(SnapTiny((m[0][2] - m[2][0]) * s)),
                          float(SnapTiny((m[1][0] - m[0][1]) * s)), float(0.25 / s));
        return true;
    }
    // Build the component with the largest diagonal first: its square root
    // is the largest, so the divisions below lose the least. Fall back to the
    // others only when it is too small to divide by.
    int order[3] = {0, 1, 2};
    for (int i = 0; i < 3; ++i)
        for (int j = i + 1; j < 3; ++j)
            if (m[order[j]][order[j]] > m[order[i]][order[i]]) std::swap(order[i], order[j]);
    for (int i : order) {
        const int j = (i + 1) % 3, k = (i + 2) % 3;
        const double root = std::sqrt(1.0 + m[i][i] - m[j][j] - m[k][k]);
        if (!(root > EPS)) continue;
        const double f = 0.5 / root;  // 1 / (4 * component)
        double v[3];
        v[i] = 0.5 * root;
        v[j] = (m[i][j] + m[j][i]) * f;
        v[k] = (m[i][k] + m[k][i]) * f;
        const double w = (m[k][j] - m[j][k]) * f;
        *out = Quaternion(float(v[0]), float(v[1]), float(v[2]), float(w));
        return true;
    }
    return false;
}

template <class M>
void StoreRotation(M* out, const Rotation3& r) {
    out->_11 = float(r.m[0][0]); out->_12 = float(r.m[0][1]); out->_13 = float(r.m[0][2]);
    out->_21 = float(r.m[1][0]); out->_22 = float(r.m[1][1]); out->_23 = float(r.m[1][2]);
    out->_31 = float(r.m[2][0]); out->_32 = float(r.m[2][1]); out->_33 = float(r.m[2][2]);
}

}  // namespace

float QuatNormalize(Quaternion* out, const Quaternion* in) {
    if (out == nullptr || in == nullptr) return 0.0f;
    const double x = in->x, y = in->y, z = in->z, w = in->w;
    const double length = std::sqrt(x * x + y * y + z * z + w * w);
    if (!(length >= EPS4)) return 0.0f;
    *out = Quaternion(float(x / length), float(y / length), float(z / length), float(w / length));
    return float(length);
}

bool QuatFromAxisAngle(Quaternion* out, const Vector3* axis, float angle) {
    if (out == nullptr || axis == nullptr) return false;
    const double h = 0.5 * angle;
    const double s = std::sin(h);
    *out = Quaternion(float(axis->x * s), float(axis->y * s), float(axis->z * s), float(std::cos(h)));
    return true;
}

bool QuatToAxisAngle(Vector3* axis, float* angle, const Quaternion* q) {
    if (axis == nullptr || angle == nullptr || q == nullptr) return false;
    const double h = std::acos(double(q->w));
    // Also refuses the NaN that acos gives for |w| > 1.
    if (!(h > EPS4)) return false;
    const double s = 1.0 / std::sin(h);
    *axis = Vector3(float(q->x * s), float(q->y * s), float(q->z * s));
    *angle = float(2.0 * h);
    return true;
}

void QuatSlerp(Quaternion* out, const Quaternion* a, const Quaternion* b, float t) {
    if (out == nullptr || a == nullptr || b == nullptr) return;
    const double ax = a->x, ay = a->y, az = a->z, aw = a->w;
    double bx = b->x, by = b->y, bz = b->z, bw = b->w;
    double c = ax * bx + ay * by + az * bz + aw * bw;
    // The threshold is EPS rather than 0, as the engine has always blended:
    // animation data is tuned against it.
    if (c < EPS) {
        bx = -bx; by = -by; bz = -bz; bw = -bw;
        c = -c;
    }
    double s0, s1;
    if (1.0 - c > EPS) {
        const double theta = std::acos(c);
        const double sinTheta = std::sin(theta);
        s0 = std::sin((1.0 - t) * theta) / sinTheta;
        s1 = std::sin(t * theta) / sinTheta;
    } else {
        // Nearly equal: sin(theta) is too small to divide by.
        s0 = 1.0 - t;
        s1 = t;
    }
    *out = Quaternion(float(s0 * ax + s1 * bx), float(s0 * ay + s1 * by), float(s0 * az + s1 * bz),
                      float(s0 * aw + s1 * bw));
}

void QuatToMatrix(MatriX4* out, const Quaternion* q) {
    if (out == nullptr || q == nullptr) return;
    StoreRotation(out, RotationOf(*q));
    out->_41 = out->_42 = out->_43 = 0.0f;
    out->_14 = out->_24 = out->_34 = 0.0f;
    out->_44 = 1.0f;
}

void QuatToMatrix(MatriX3* out, const Quaternion* q) {
    if (out == nullptr || q == nullptr) return;
    StoreRotation(out, RotationOf(*q));
}

bool QuatToMatrix(Quaternion* out, const MatriX4* m) {
    if (out == nullptr || m == nullptr) return false;
    return QuaternionOf(out, RotationPart(*m));
}

bool QuatToMatrix(Quaternion* out, const MatriX3* m) {
    if (out == nullptr || m == nullptr) return false;
    return QuaternionOf(out, RotationPart(*m));
}

}  // namespace Vexa
