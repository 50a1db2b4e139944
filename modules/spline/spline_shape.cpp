#include "spline_shape.h"

#include <cmath>

namespace Vexa::Splines {

namespace {

bool IsFinite(const Vector3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

Vector3 Combine(const Vector3& a, double wa, const Vector3& b, double wb, const Vector3& c, double wc,
                const Vector3& d, double wd) {
    return Vector3(static_cast<float>(a.x * wa + b.x * wb + c.x * wc + d.x * wd),
                   static_cast<float>(a.y * wa + b.y * wb + c.y * wc + d.y * wd),
                   static_cast<float>(a.z * wa + b.z * wb + c.z * wc + d.z * wd));
}

// Uniform Catmull-Rom between p1 and p2 at t.
Vector3 CatmullRom(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3, double t) {
    const double t2 = t * t, t3 = t2 * t;
    return Combine(p0, 0.5 * (-t + 2 * t2 - t3), p1, 0.5 * (2 - 5 * t2 + 3 * t3), p2, 0.5 * (t + 4 * t2 - 3 * t3),
                   p3, 0.5 * (-t2 + t3));
}

Vector3 Bezier(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3, double t) {
    const double u = 1 - t;
    return Combine(p0, u * u * u, p1, 3 * u * u * t, p2, 3 * u * t * t, p3, t * t * t);
}

}  // namespace

int SplineShape::SpanCount() const {
    const int n = static_cast<int>(points.size());
    if (n < 2) return 0;
    return kind == 1 ? (n - 1) / 3 : n - 1;
}

int SplineShape::SampleCount() const {
    const int spans = SpanCount();
    if (spans == 0) return static_cast<int>(points.size() < 2 ? points.size() : 1);
    return spans * segments + 1;
}

bool SplineShape::IsValid() const {
    if (kind != 0 && kind != 1) return false;
    if (segments < 1 || segments > kMaxSegments) return false;
    if (!std::isfinite(width) || width < 0.0f) return false;
    if (points.size() > static_cast<std::size_t>(kMaxPoints)) return false;
    for (const Vector3& p : points)
        if (!IsFinite(p)) return false;
    return static_cast<long long>(SpanCount()) * segments + 1 <= kMaxSamples;
}

std::vector<Vector3> SplineShape::Sample() const {
    std::vector<Vector3> out;
    const int spans = SpanCount();
    if (spans == 0) {
        // Bezier with fewer than four points has no span either: its first point stands for it.
        if (!points.empty()) out.push_back(points.front());
        return out;
    }
    out.reserve(static_cast<std::size_t>(SampleCount()));
    const int n = static_cast<int>(points.size());
    for (int s = 0; s < spans; ++s) {
        for (int k = 0; k < segments; ++k) {
            const double t = static_cast<double>(k) / segments;
            if (kind == 1) {
                const Vector3* p = &points[static_cast<std::size_t>(3 * s)];
                out.push_back(Bezier(p[0], p[1], p[2], p[3], t));
            } else {
                // The ends repeat themselves as their outer neighbours.
                const Vector3& p0 = points[static_cast<std::size_t>(s > 0 ? s - 1 : 0)];
                const Vector3& p3 = points[static_cast<std::size_t>(s + 2 < n ? s + 2 : n - 1)];
                out.push_back(CatmullRom(p0, points[static_cast<std::size_t>(s)], points[static_cast<std::size_t>(s + 1)], p3, t));
            }
        }
    }
    out.push_back(kind == 1 ? points[static_cast<std::size_t>(3 * spans)] : points.back());
    return out;
}

LineGeometry BuildLine(const SplineShape& shape) {
    LineGeometry line;
    const std::vector<Vector3> samples = shape.Sample();
    if (shape.width <= 0.0f || samples.size() < 2) {
        line.positions = samples;
        return line;
    }
    const std::size_t n = samples.size();
    const double half = 0.5 * shape.width;
    // The ribbon's outline in drawing order: the left edge along the curve,
    // the right edge back, and the first vertex again, so that drawn as a
    // line strip the ribbon shows as its outline. Left sample i is vertex i,
    // right sample i is vertex 2n - 1 - i.
    std::vector<Vector3> left, right;
    left.reserve(n);
    right.reserve(n);
    Vector3 lastSide(1.0f, 0.0f, 0.0f);
    for (std::size_t i = 0; i < n; ++i) {
        const Vector3& a = samples[i > 0 ? i - 1 : 0];
        const Vector3& b = samples[i + 1 < n ? i + 1 : n - 1];
        const double tx = double(b.x) - a.x, ty = double(b.y) - a.y, tz = double(b.z) - a.z;
        // Side = tangent × up (y): the ribbon lies flat on a level path. A
        // vertical tangent, or a standstill, keeps the previous side.
        double sx = -tz, sz = tx;
        double length = std::sqrt(sx * sx + sz * sz);
        Vector3 side = lastSide;
        if (length > 1e-9 * (std::fabs(tx) + std::fabs(ty) + std::fabs(tz)) && length > 0.0) {
            side = Vector3(static_cast<float>(sx / length), 0.0f, static_cast<float>(sz / length));
            lastSide = side;
        }
        const Vector3& c = samples[i];
        left.emplace_back(static_cast<float>(c.x - side.x * half), c.y, static_cast<float>(c.z - side.z * half));
        right.emplace_back(static_cast<float>(c.x + side.x * half), c.y, static_cast<float>(c.z + side.z * half));
    }
    line.positions.reserve(2 * n + 1);
    line.positions = left;
    line.positions.insert(line.positions.end(), right.rbegin(), right.rend());
    line.positions.push_back(left.front());
    line.triangles.reserve((n - 1) * 6);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const auto l0 = static_cast<uint16_t>(i), l1 = static_cast<uint16_t>(i + 1);
        const auto r0 = static_cast<uint16_t>(2 * n - 1 - i), r1 = static_cast<uint16_t>(2 * n - 2 - i);
        for (uint16_t v : {l0, r0, l1, r0, r1, l1}) line.triangles.push_back(v);
    }
    return line;
}

}  // namespace Vexa::Splines
