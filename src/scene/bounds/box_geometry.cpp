#include "scene/bounds/box_geometry.h"

#include <cmath>

#include "vexa/math/constants.h"

namespace Vexa::Bounds {

namespace {

constexpr double kEps = EPS;
constexpr double kSingular = EPS4;

// Whether x, already in the plane of tri, lies inside it (edges included,
// with the tolerance). A degenerate triangle contains nothing.
bool InsideTriangle(const DVec3& x, const DVec3 tri[3]) {
    const DVec3 e1 = tri[1] - tri[0], e2 = tri[2] - tri[0], w = x - tri[0];
    const double d11 = Dot(e1, e1), d12 = Dot(e1, e2), d22 = Dot(e2, e2);
    const double dw1 = Dot(w, e1), dw2 = Dot(w, e2);
    const double denom = d11 * d22 - d12 * d12;
    if (std::fabs(denom) < kSingular) return false;
    const double u = (d22 * dw1 - d12 * dw2) / denom;
    const double v = (d11 * dw2 - d12 * dw1) / denom;
    return u >= -kEps && v >= -kEps && u + v <= 1.0 + kEps;
}

// Unit normal of tri, or false for a degenerate triangle.
bool UnitNormal(const DVec3 tri[3], DVec3* n) {
    const DVec3 c = Cross(tri[1] - tri[0], tri[2] - tri[0]);
    const double length = Length(c);
    if (length < kSingular) return false;
    *n = c * (1.0 / length);
    return true;
}

// Travel of vertex along dir to the plane (n, tri[0]) when it moves toward
// that plane and the point reached lies inside tri. A vertex within the
// tolerance behind the plane already touches it (negative travel).
bool CastVertex(const DVec3& vertex, const DVec3& dir, const DVec3& n, const DVec3 tri[3], double* travel) {
    const double toward = Dot(n, dir);
    if (std::fabs(toward) <= kEps) return false;
    const double t = Dot(n, tri[0] - vertex) / toward;
    if (t < -kEps) return false;
    if (!InsideTriangle(vertex + dir * t, tri)) return false;
    *travel = t;
    return true;
}

void Offer(double distance, const DVec3& point, SweepContact* best) {
    if (distance < best->distance) {
        best->distance = distance;
        best->point = point;
    }
}

}  // namespace

int SegmentTriangle(const DVec3& p, const DVec3& q, const DVec3& a, const DVec3& b, const DVec3& c,
                    SegmentTriangleHit* hit) {
    // u·e1 + v·e2 - t·d = p - a; the determinant of (e1, e2, -d) is e1·(d × e2).
    const DVec3 e1 = b - a, e2 = c - a, d = q - p;
    const DVec3 pv = Cross(d, e2);
    const double det = Dot(e1, pv);
    if (std::fabs(det) < kSingular) return kNoSolution;
    const double inv = 1.0 / det;
    const DVec3 s = p - a;
    const double u = Dot(s, pv) * inv;
    const DVec3 qv = Cross(s, e1);
    const double v = Dot(d, qv) * inv;
    if (u < -kEps || v < -kEps || u + v > 1.0 + kEps) return kLineMisses;
    const double t = Dot(e2, qv) * inv;
    if (hit != nullptr) {
        hit->u = u;
        hit->v = v;
        hit->t = t;
        hit->point = p + d * t;
    }
    return (t >= -kEps && t <= 1.0 + kEps) ? kSegmentHits : kOutsideSegment;
}

void SweepTriangleAgainst(const DVec3 moving[3], const DVec3 fixed[3], const DVec3& motion, SweepContact* best) {
    // Vertex casts: the moving vertices onto the fixed triangle (contact at
    // the moved vertex), the fixed vertices backwards onto the moving one
    // (contact at the fixed vertex itself).
    DVec3 n;
    double travel = 0.0;
    if (UnitNormal(fixed, &n)) {
        for (int i = 0; i < 3; ++i)
            if (CastVertex(moving[i], motion, n, fixed, &travel)) Offer(travel, moving[i] + motion * travel, best);
    }
    if (UnitNormal(moving, &n)) {
        const DVec3 back = -motion;
        for (int i = 0; i < 3; ++i)
            if (CastVertex(fixed[i], back, n, moving, &travel)) Offer(travel, fixed[i], best);
    }

    // Edge casts: the first t at which moving edge (m0 + t·motion, m1 +
    // t·motion) meets fixed edge (f0, f1). Solve s·(m1 - m0) + r·(f0 - f1) +
    // t·motion = f0 - m0 by Cramer's rule; parallel edges, or edges whose
    // plane contains the motion, have no single first touch and are left to
    // the vertex casts.
    for (int i = 0; i < 3; ++i) {
        const DVec3& m0 = moving[i];
        const DVec3 e = moving[(i + 1) % 3] - m0;
        for (int j = 0; j < 3; ++j) {
            const DVec3& f0 = fixed[j];
            const DVec3 fEdge = fixed[(j + 1) % 3] - f0;
            const DVec3 f = -fEdge;
            const DVec3 fm = Cross(f, motion);
            const double det = Dot(e, fm);
            if (std::fabs(det) < kSingular) continue;
            const double inv = 1.0 / det;
            const DVec3 rhs = f0 - m0;
            const double s = Dot(rhs, fm) * inv;
            const double r = Dot(e, Cross(rhs, motion)) * inv;
            const double t = Dot(e, Cross(f, rhs)) * inv;
            if (s < -kEps || s > 1.0 + kEps || r < -kEps || r > 1.0 + kEps || t < -kEps) continue;
            Offer(t, f0 + fEdge * r, best);
        }
    }
}

}  // namespace Vexa::Bounds
