#include "scene/bounds/frustum.h"

#include <cmath>
#include <cstring>

#include "scene/bounds/box_tables.h"
#include "scene/bounds/dvec3.h"
#include "vexa/mesh.h"

namespace Vexa {

using Bounds::DVec3;

namespace {

struct DPlane {
    DVec3 n;
    double d;
};

// Row r (1 to 4) of m, as (a, b, c, d).
void Row(const MatriX4& m, int r, double out[4]) {
    float e[16];  // column-major: element (r, c) at c*4 + r
    std::memcpy(e, &m, sizeof e);
    for (int c = 0; c < 4; ++c) out[c] = e[c * 4 + (r - 1)];
}

// The point where three planes meet, by Cramer's rule; the origin when the
// planes share no single point (a degenerate projection).
Vector3 Meet(const DPlane& p0, const DPlane& p1, const DPlane& p2) {
    const DVec3 c12 = Cross(p1.n, p2.n), c20 = Cross(p2.n, p0.n), c01 = Cross(p0.n, p1.n);
    const double det = Dot(p0.n, c12);
    if (det == 0.0 || !std::isfinite(det)) return Vector3();
    return ((c12 * -p0.d + c20 * -p1.d + c01 * -p2.d) * (1.0 / det)).ToFloat();
}

}  // namespace

bool CFrustum::SetViewProjection(const MatriX4* view, const MatriX4* projection) {
    if (view == nullptr || projection == nullptr) return false;
    const MatriX4 m = *projection * *view;
    double r1[4], r2[4], r3[4], r4[4];
    Row(m, 1, r1);
    Row(m, 2, r2);
    Row(m, 3, r3);
    Row(m, 4, r4);
    // left, bottom, far, right, top, near
    const double* rows[6] = {r1, r2, r3, r1, r2, r3};
    const double signs[6] = {1.0, 1.0, -1.0, -1.0, -1.0, 1.0};
    DPlane planes[6];
    for (int i = 0; i < 6; ++i) {
        double p[4];
        for (int k = 0; k < 4; ++k) p[k] = r4[k] + signs[i] * rows[i][k];
        const double length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        const double scale = length > 0.0 ? 1.0 / length : 1.0;
        m_planes[i] = Vector4(float(p[0] * scale), float(p[1] * scale), float(p[2] * scale), float(p[3] * scale));
        planes[i] = {DVec3(p[0] * scale, p[1] * scale, p[2] * scale), p[3] * scale};
    }
    for (int k = 0; k < 8; ++k) {
        const int* meet = BoxTables::kFrustumCornerPlanes[k];
        m_corners[k] = Meet(planes[meet[0]], planes[meet[1]], planes[meet[2]]);
    }
    BoundCorners();
    m_min = m_minAfterTM;
    m_max = m_maxAfterTM;
    m_localTM = MatriX4();
    return true;
}

void CFrustum::BuildMesh(LMesh* mesh) {
    if (mesh == nullptr || mesh->positions.size() + 8 > LMesh::kMaxCount) return;
    // The faces index the corners where they were appended.
    const auto first = static_cast<uint16_t>(mesh->positions.size());
    mesh->positions.insert(mesh->positions.end(), m_corners, m_corners + 8);
    for (const auto& triangle : BoxTables::kFrustumMeshTriangles) {
        MeshFace face;
        for (int c = 0; c < 3; ++c) face[c] = static_cast<uint16_t>(first + triangle[c]);
        mesh->faces.push_back(face);
    }
}

bool CNoneFrustum::SetCornersAndPlanes(const Vector3* corners, const Vector4* planes) {
    if (corners == nullptr || planes == nullptr) return false;
    std::memmove(m_corners, corners, sizeof m_corners);
    std::memmove(m_planes, planes, sizeof m_planes);
    BoundCorners();
    return true;
}

}  // namespace Vexa
