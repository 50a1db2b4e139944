#include "scene/bounds/volume_screen.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "scene/bounds/aabb.h"
#include "vexa/math/constants.h"

namespace Vexa {

namespace {

// Past these the screen leaves the answer to the exact test: more slant
// (product of the edge lengths over the volume they span), flatter edges
// (against the distance from the origin, where float corners lose the
// edge), or coordinates so large that float rounding rivals EPS.
constexpr double kMaxSlant = 100.0;
constexpr double kMinEdgeToSize = 1e-3;
constexpr double kMaxCoordinate = 1e6;
// The furthest an extended box edge reaches past its ends, in edge lengths:
// sqrt(EPS) / EPS, about 31.6, rounded up.
constexpr double kEdgeExtension = 32.0;

double Length(const double v[3]) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

bool Gap(double aMin, double aMax, double bMin, double bMax, double reach) {
    return aMin - bMax > reach || bMin - aMax > reach;
}

}  // namespace

CVolumeScreen::CVolumeScreen(IAABB* volume) {
    // Only the engine's own box: a derived class may answer its tests in
    // its own way.
    if (volume == nullptr || typeid(*volume) != typeid(CAABB)) return;
    auto* box = static_cast<CAABB*>(volume);
    m_volume = box;
    m_min = box->GetMinAfterTM();
    m_max = box->GetMaxAfterTM();
    const Vector4* planes = box->GetPlaneData();
    m_planesUsable = true;
    for (int i = 0; i < 8; ++i) {
        const Vector4& plane = planes[i % 6];
        m_planeX[i] = plane.x;
        m_planeY[i] = plane.y;
        m_planeZ[i] = plane.z;
        m_planeW[i] = plane.w;
        m_planesUsable = m_planesUsable && std::isfinite(plane.x) && std::isfinite(plane.y) &&
                         std::isfinite(plane.z) && std::isfinite(plane.w);
        m_largestNormal = std::max({m_largestNormal, std::fabs(plane.x), std::fabs(plane.y), std::fabs(plane.z)});
        m_largestOffset = std::max(m_largestOffset, std::fabs(plane.w));
    }
    const MatriX4 tm = box->GetLocalTM();
    if (tm._41 != 0.0f || tm._42 != 0.0f || tm._43 != 0.0f || tm._44 != 1.0f) return;
    // Corners 1, 3 and 6 lie one edge away from corner 0 along x, y and z.
    const Vector3* corners = box->GetCornerData();
    double edges[3][3];
    const int ends[3] = {1, 3, 6};
    for (int e = 0; e < 3; ++e) {
        edges[e][0] = double(corners[ends[e]].x) - corners[0].x;
        edges[e][1] = double(corners[ends[e]].y) - corners[0].y;
        edges[e][2] = double(corners[ends[e]].z) - corners[0].z;
    }
    const double extent = std::max({std::fabs(m_min.x), std::fabs(m_min.y), std::fabs(m_min.z),
                                    std::fabs(m_max.x), std::fabs(m_max.y), std::fabs(m_max.z)});
    m_reach = Reach(edges[0], edges[1], edges[2], extent);
}

double CVolumeScreen::Reach(const double a[3], const double b[3], const double c[3], double extent) {
    const double la = Length(a), lb = Length(b), lc = Length(c);
    const double det = a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
                       a[2] * (b[0] * c[1] - b[1] * c[0]);
    if (!std::isfinite(det) || !std::isfinite(extent) || det == 0.0) return -1.0;
    if (extent > kMaxCoordinate) return -1.0;
    const double slant = la * lb * lc / std::fabs(det);
    if (!(slant <= kMaxSlant)) return -1.0;
    const double longest = std::max({la, lb, lc});
    if (std::min({la, lb, lc}) < kMinEdgeToSize * (1.0 + extent)) return -1.0;
    // A face plane test lets a point EPS outside, plus what rounding of the
    // corners tilts the face by; pushing each face out by that moves the
    // bounds by at most slant times as much along each of the three edges.
    const double slack = EPS + 1e-6 * (1.0 + extent) + 1e-3 * longest;
    return 3.0 * slant * slack + kEdgeExtension * longest + 1e-5 * (1.0 + extent);
}

CVolumeScreen::Answer CVolumeScreen::UnitBoxAfterFirstLook(const MatriX4& tm) const {
    if (m_volume == nullptr) return kAsk;
    const Vector3 min(-0.5f, -0.5f, -0.5f), max(0.5f, 0.5f, 0.5f);
    // The exact test starts with the box's first corner in the volume.
    if (m_volume->PlanesContain(CAABB::Corner(min, max, tm, 0))) return kMeets;
    if (m_reach >= 0.0 && tm._41 == 0.0f && tm._42 == 0.0f && tm._43 == 0.0f && tm._44 == 1.0f) {
        // The box's edges are the matrix columns; its centre is the
        // translation.
        const double a[3] = {tm._11, tm._21, tm._31}, b[3] = {tm._12, tm._22, tm._32},
                     c[3] = {tm._13, tm._23, tm._33};
        const double half[3] = {0.5 * (std::fabs(a[0]) + std::fabs(b[0]) + std::fabs(c[0])),
                                0.5 * (std::fabs(a[1]) + std::fabs(b[1]) + std::fabs(c[1])),
                                0.5 * (std::fabs(a[2]) + std::fabs(b[2]) + std::fabs(c[2]))};
        const double centre[3] = {tm._14, tm._24, tm._34};
        double extent = 0.0;
        for (int i = 0; i < 3; ++i) extent = std::max(extent, std::fabs(centre[i]) + half[i]);
        const double reach = Reach(a, b, c, extent);
        if (reach >= 0.0) {
            const double total = reach + m_reach;
            const double volumeMin[3] = {m_min.x, m_min.y, m_min.z}, volumeMax[3] = {m_max.x, m_max.y, m_max.z};
            for (int i = 0; i < 3; ++i)
                if (Gap(centre[i] - half[i], centre[i] + half[i], volumeMin[i], volumeMax[i], total)) return kMisses;
        }
    }
    for (int i = 1; i < 8; ++i)
        if (m_volume->PlanesContain(CAABB::Corner(min, max, tm, i))) return kMeets;
    return kAsk;
}

}  // namespace Vexa
