/*
 * Keeps a box given by a local min and max under a local transform, and derives eight transformed
 * corners, their world-aligned bounds and six unit planes whose normals point into the solid. Set
 * copies its arguments and widens any axis thinner than the tolerance, then lets SetLocalTM
 * rebuild the derived data and restores the caller's max, so the local getters and the derived
 * data can disagree for flat boxes. The containment, ray, segment, triangle, sphere, box and sweep
 * tests all read the stored corners and planes, compute in double, and number corners, triangles,
 * edges and planes through the shared box tables. The derived data means something only after Set
 * or SetLocalTM has run.
 */
#include "scene/bounds/aabb.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "scene/bounds/box_geometry.h"
#include "scene/bounds/box_tables.h"
#include "scene/bounds/dvec3.h"
#include "vexa/class_ids.h"
#include "vexa/file.h"
#include "vexa/math/constants.h"
#include "vexa/mesh.h"

namespace Vexa {

using Bounds::DVec3;

namespace {

constexpr double kEps = EPS;
// Extents below kEps are widened to this for the derived data.
constexpr float kWidenedExtent = 0.01f;

// The normal is Cross(b - a, c - a), so the winding decides its side. For box triangle {0, 3, 7}
// of the unit box, a = (0,0,0), b = (0,1,0) and c = (0,1,1) give the normal (1,0,0) and d = 0,
// which is the plane x >= 0 with its positive side inside.
Vector4 UnitPlane(const Vector3& a, const Vector3& b, const Vector3& c, float previousD) {
    const DVec3 pa(a), pb(b), pc(c);
    DVec3 n = Cross(pb - pa, pc - pa);
    const double length = Length(n);
    // A degenerate face keeps its zero normal and its old d: there is no
    // plane to take a distance from.
    if (length == 0.0) return Vector4(float(n.x), float(n.y), float(n.z), previousD);
    n = n * (1.0 / length);
    const Vector4 plane(float(n.x), float(n.y), float(n.z), 0.0f);
    // d from the stored (rounded) normal, so that A lies on the stored plane.
    const double d = -(double(plane.x) * a.x + double(plane.y) * a.y + double(plane.z) * a.z);
    return Vector4(plane.x, plane.y, plane.z, float(d));
}

// With a unit normal the absolute plane value is the point's distance from the plane.
float DistanceToPlane(const Vector4& plane, const Vector3& p) {
    return float(std::fabs(Bounds::PlaneValue(plane, DVec3(p))));
}

}  // namespace

CAABB::CAABB() = default;

CAABB::CAABB(const Vector3* min, const Vector3* max, const MatriX4* tm) { CAABB::Set(min, max, tm); }

CAABB::CAABB(const Vector3& min, const Vector3& max, const MatriX4& tm) { CAABB::Set(&min, &max, &tm); }

int CAABB::ClassID() { return ClassId::AABB; }

IDataSL* CAABB::Copy() { return nullptr; }

const char* CAABB::Name() { return "AABB"; }

void CAABB::SetLoadFlags(short mask) { m_saveEnabled = static_cast<unsigned char>(mask & 0xFF); }

bool CAABB::Save(IFile* file) {
    // With saving switched off this reports success without touching the file.
    if ((m_saveEnabled & 1) == 0) return true;
    if (file == nullptr) return false;
    // Each write goes before "&& ok", so all three blocks are attempted even after one fails, and
    // ok records whether every one was complete.
    bool ok = file->Write(&m_min, sizeof m_min) == int(sizeof m_min);
    ok = file->Write(&m_max, sizeof m_max) == int(sizeof m_max) && ok;
    ok = file->Write(&m_localTM, sizeof m_localTM) == int(sizeof m_localTM) && ok;
    return ok;
}

bool CAABB::Load(IFile* file) {
    if ((m_saveEnabled & 1) == 0) return true;
    if (file == nullptr) return false;
    Vector3 min, max;
    MatriX4 tm;
    if (file->Read(&min, sizeof min) != int(sizeof min)) return false;
    if (file->Read(&max, sizeof max) != int(sizeof max)) return false;
    if (file->Read(&tm, sizeof tm) != int(sizeof tm)) return false;
    // Only min, max and the matrix are stored, so Set rebuilds the corners and planes instead of
    // reading them.
    return Set(&min, &max, &tm);
}

// The local extents use the stored max, which Set never widens, so a flat or inverted axis reports
// zero or a negative size here.
float CAABB::GetHeight() { return float(double(m_max.y) - m_min.y); }
float CAABB::GetWidth() { return float(double(m_max.x) - m_min.x); }
float CAABB::GetDepth() { return float(double(m_max.z) - m_min.z); }

// The offset moves min and max in local space, before the transform. Direction (0,1,0) with
// distance 2 moves min (0,0,0) to (0,2,0). The direction is used as given, without normalising.
bool CAABB::Move(const Vector3* direction, float distance) {
    if (direction == nullptr) return false;
    const Vector3 offset = *direction * distance;
    const Vector3 min = m_min + offset, max = m_max + offset;
    const MatriX4 tm = m_localTM;
    return Set(&min, &max, &tm);
}

Vector3* CAABB::GetMin(Vector3* out) {
    if (out != nullptr) *out = m_min;
    return out;
}

Vector3* CAABB::GetMax(Vector3* out) {
    if (out != nullptr) *out = m_max;
    return out;
}

Vector3* CAABB::GetSize(Vector3* out) {
    if (out != nullptr) *out = m_max - m_min;
    return out;
}

// The order matters: corners, then bounds, then the centre, then the planes, and last the
// orientation check, which needs the finished planes. Called directly rather than through Set, it
// uses the stored min and max without widening.
void CAABB::SetLocalTM(const MatriX4* tm) {
    if (tm == nullptr) return;
    m_localTM = *tm;

    for (int i = 0; i < 8; ++i) m_corners[i] = Corner(m_min, m_max, m_localTM, i);
    BoundCorners();

    DVec3 sum;
    for (const Vector3& corner : m_corners) sum = sum + DVec3(corner);
    const Vector3 center = (sum * (1.0 / 8.0)).ToFloat();

    for (int i = 0; i < 6; ++i) {
        const int* tri = BoxTables::kTriangles[2 * i];
        // Plane i comes from triangle 2i. The old w is passed so that a degenerate face keeps its
        // previous distance.
        m_planes[i] = UnitPlane(m_corners[tri[0]], m_corners[tri[1]], m_corners[tri[2]], m_planes[i].w);
    }

    // A transform that makes the box not a number gives no inside to orient by.
    const double product = double(GetWidthAfterTM()) * GetHeightAfterTM() * GetDepthAfterTM();
    if (std::isnan(product)) return;
    // A mirroring transform turns the faces inside out: flip every plane so
    // the normals point into the solid again.
    if (!ContainsPoint(&center)) {
        for (Vector4& plane : m_planes) plane = Vector4(-plane.x, -plane.y, -plane.z, -plane.w);
    }
}

// kCornerSelect picks min or max for each axis: corner 4 is (max.x, max.y, max.z) and corner 6 is
// (min.x, min.y, max.z), before tm is applied.
Vector3 CAABB::Corner(const Vector3& min, const Vector3& max, const MatriX4& tm, int i) {
    const Vector3* bounds[2] = {&min, &max};
    const int* select = BoxTables::kCornerSelect[i];
    const Vector3 local(bounds[select[0]]->x, bounds[select[1]]->y, bounds[select[2]]->z);
    return TransformCoord(local, tm);
}

MatriX4 CAABB::GetLocalTM() { return m_localTM; }
Vector3 CAABB::GetMinAfterTM() { return m_minAfterTM; }
Vector3 CAABB::GetMaxAfterTM() { return m_maxAfterTM; }

Vector3 CAABB::GetSizeAfterTM() { return Vector3(GetWidthAfterTM(), GetHeightAfterTM(), GetDepthAfterTM()); }

// index must lie in 0..7 for corners and in 0..5 for planes.
Vector3* CAABB::GetCorner(int index) { return &m_corners[index]; }
Vector4* CAABB::GetPlane(int index) { return &m_planes[index]; }

void CAABB::GetPlanes(Vector4* out) {
    if (out != nullptr) std::memcpy(out, m_planes, sizeof m_planes);
}

const Vector4* CAABB::GetPlaneData() { return m_planes; }

void CAABB::GetCorners(Vector3* out) {
    if (out != nullptr) std::memcpy(out, m_corners, sizeof m_corners);
}

const Vector3* CAABB::GetCornerData() { return m_corners; }

bool CAABB::RayCast(Vector3* hit, Vector3* params, const Vector3* from, const Vector3* to) {
    if (from == nullptr || to == nullptr) return false;
    Vector3 direction;
    const Vector3 span = *to - *from;
    Vec3Normalize(&direction, &span);
    return RayCastDir(hit, params, from, to, &direction);
}

// Tests the segment from..to against all twelve box triangles and keeps the hit with the smallest
// t, writing its point and (u, v, t). With a null hit or params it returns true at the first
// triangle hit. No hit leaves best at the FLT_MAX sentinel, which a real t never reaches.
bool CAABB::RayCastDir(Vector3* hit, Vector3* params, const Vector3* from, const Vector3* to,
                       const Vector3* /*direction*/) {
    if (from == nullptr || to == nullptr) return false;
    const DVec3 p(*from), q(*to);
    const double none = FLT_MAX;
    double best = none;
    for (const auto& tri : BoxTables::kTriangles) {
        Bounds::SegmentTriangleHit h;
        if (Bounds::SegmentTriangle(p, q, DVec3(m_corners[tri[0]]), DVec3(m_corners[tri[1]]),
                                    DVec3(m_corners[tri[2]]), &h) != Bounds::kSegmentHits)
            continue;
        if (hit == nullptr || params == nullptr) return true;
        if (h.t < best) {
            best = h.t;
            *hit = h.point.ToFloat();
            *params = Vector3(float(h.u), float(h.v), float(h.t));
        }
    }
    return best != none;
}

bool CAABB::PlanesContain(const Vector3& p) const {
    const DVec3 d(p);
    for (const Vector4& plane : m_planes)
        if (Bounds::PlaneValue(plane, d) < -kEps) return false;
    return true;
}

void CAABB::BoundCorners() {
    // These are the world-aligned bounds of the transformed corners, seeded from corner 0.
    m_minAfterTM = m_maxAfterTM = m_corners[0];
    for (int i = 1; i < 8; ++i) {
        const Vector3& c = m_corners[i];
        if (c.x < m_minAfterTM.x) m_minAfterTM.x = c.x;
        if (c.y < m_minAfterTM.y) m_minAfterTM.y = c.y;
        if (c.z < m_minAfterTM.z) m_minAfterTM.z = c.z;
        if (c.x > m_maxAfterTM.x) m_maxAfterTM.x = c.x;
        if (c.y > m_maxAfterTM.y) m_maxAfterTM.y = c.y;
        if (c.z > m_maxAfterTM.z) m_maxAfterTM.z = c.z;
    }
}

bool CAABB::ContainsPoint(const Vector3* p) { return p != nullptr && PlanesContain(*p); }

// A triangle meets the box in one of three ways: a vertex lies inside, a triangle edge crosses the
// box, or a box edge pierces the triangle.
bool CAABB::IntersectTriangle(const Vector3* a, const Vector3* b, const Vector3* c, int /*unused*/) {
    if (a == nullptr || b == nullptr || c == nullptr) return false;
    if (ContainsPoint(a) || ContainsPoint(b) || ContainsPoint(c)) return true;
    if (IntersectSegment(a, b, 0) || IntersectSegment(b, c, 0) || IntersectSegment(c, a, 0)) return true;
    const DVec3 ta(*a), tb(*b), tc(*c);
    for (const auto& edge : BoxTables::kEdges) {
        if (Bounds::SegmentTriangle(DVec3(m_corners[edge[0]]), DVec3(m_corners[edge[1]]), ta, tb, tc, nullptr) ==
            Bounds::kSegmentHits)
            return true;
    }
    return false;
}

// For each face the ends straddle, the crossing point is found and tested against all planes.
// Against plane (1,0,0,0), a = (-1,.5,.5) and b = (1,.5,.5) give da = -1, db = 1 and l = 2, so the
// crossing is a + dir·0.5 = (0,.5,.5).
bool CAABB::IntersectSegment(const Vector3* a, const Vector3* b, int flags) {
    if (a == nullptr || b == nullptr) return false;
    if ((flags & kSegmentEndsCount) != 0 && (ContainsPoint(a) || ContainsPoint(b))) return true;
    const DVec3 pa(*a), pb(*b), dir = pb - pa;
    for (const Vector4& plane : m_planes) {
        const double da = Bounds::PlaneValue(plane, pa), db = Bounds::PlaneValue(plane, pb);
        // Both ends clearly on one side: the segment does not cross this face.
        if (da * db >= kEps) continue;
        const double l = double(plane.x) * dir.x + double(plane.y) * dir.y + double(plane.z) * dir.z;
        // A segment parallel to the face has no single crossing with it.
        if (std::fabs(l) < kEps) continue;
        const Vector3 crossing = (pa + dir * (-da / l)).ToFloat();
        if (ContainsPoint(&crossing)) return true;
    }
    return false;
}

// The sphere meets the box when its centre lies inside, a corner lies within the radius, or an
// edge line cuts the sphere within the edge's length. Edge (0,0,0)-(1,0,0) with centre (0.5,0.5,0)
// and radius 0.6 gives o = 0.5, s2 = 0.25 and half ≈ 0.332, so first ≈ 0.168 counts.
bool CAABB::IntersectSphere(const Vector3* center, float radius, int /*unused*/) {
    if (center == nullptr) return false;
    if (ContainsPoint(center)) return true;
    const DVec3 c(*center);
    const double r2 = double(radius) * radius;
    for (const Vector3& corner : m_corners)
        if (LengthSquared(DVec3(corner) - c) <= r2 + kEps) return true;
    for (const auto& edge : BoxTables::kEdges) {
        const DVec3 p0(m_corners[edge[0]]), p1(m_corners[edge[1]]);
        const DVec3 span = p1 - p0;
        const double edgeLength = Length(span);
        if (edgeLength == 0.0) continue;
        const DVec3 w = c - p0;
        // Projection of w on the edge and the squared distance of the center
        // from the edge's line.
        const double o = Dot(w, span) / edgeLength;
        const double s2 = LengthSquared(w) - o * o;
        if (s2 < 0.0 || r2 - s2 < 0.0) continue;
        const double half = std::sqrt(r2 - s2);
        const double limit = edgeLength + kEps;
        const double first = o - half, second = o + half;
        if ((first >= 0.0 && first <= limit) || (second >= 0.0 && second <= limit)) return true;
    }
    return false;
}

// Each box uses its own virtual ContainsPoint and IntersectSegment on the other's corners and
// edges, so mixing this class with a subclass applies both sets of rules.
bool CAABB::IntersectAABB(IAABB* other) {
    if (other == nullptr) return false;
    const Vector3* theirs = other->GetCornerData();
    for (int i = 0; i < 8; ++i)
        if (ContainsPoint(&theirs[i]) || other->ContainsPoint(&m_corners[i])) return true;
    for (const auto& edge : BoxTables::kEdges) {
        if (IntersectSegment(&theirs[edge[0]], &theirs[edge[1]], 0)) return true;
        if (other->IntersectSegment(&m_corners[edge[0]], &m_corners[edge[1]], 0)) return true;
    }
    return false;
}

// If min.y = max.y = 2, the derived data is built with max.y = 2.01, and afterwards m_max.y is 2
// again.
bool CAABB::Set(const Vector3* min, const Vector3* max, const MatriX4* tm) {
    if (min == nullptr || max == nullptr || tm == nullptr) return false;
    // Copies first: the arguments may point into this box.
    const Vector3 givenMin = *min, givenMax = *max;
    const MatriX4 givenTM = *tm;
    m_min = givenMin;
    m_max = givenMax;
    // A flat or inverted axis still needs a solid for corners and planes.
    if (double(m_max.x) - m_min.x < kEps) m_max.x = float(double(m_min.x) + kWidenedExtent);
    if (double(m_max.y) - m_min.y < kEps) m_max.y = float(double(m_min.y) + kWidenedExtent);
    if (double(m_max.z) - m_min.z < kEps) m_max.z = float(double(m_min.z) + kWidenedExtent);
    SetLocalTM(&givenTM);
    // The stored max stays the caller's value; only the derived data saw the
    // widened box.
    m_max = givenMax;
    return true;
}

void CAABB::ResetLocalTM() {
    // Rebuilds the derived data from a default-constructed matrix and the stored min and max,
    // without Set's widening.
    const MatriX4 identity;
    SetLocalTM(&identity);
}

// Uses the local, unwidened extents, with no transform.
float CAABB::GetVolume() {
    return float((double(m_max.x) - m_min.x) * (double(m_max.y) - m_min.y) * (double(m_max.z) - m_min.z));
}

// The distance from corner 0, the min corner, to the opposite face's plane gives the transformed
// size: plane 4 is the max-y face, plane 3 the max-x face and plane 5 the max-z face. For the
// identity unit box, plane 4 is (0,-1,0,1), which gives a height of 1.
float CAABB::GetHeightAfterTM() { return DistanceToPlane(m_planes[4], m_corners[0]); }
float CAABB::GetWidthAfterTM() { return DistanceToPlane(m_planes[3], m_corners[0]); }
float CAABB::GetDepthAfterTM() { return DistanceToPlane(m_planes[5], m_corners[0]); }

Vector3* CAABB::GetZeroVector(Vector3* out) {
    if (out != nullptr) *out = Vector3();
    return out;
}

void CAABB::BuildMesh(LMesh* mesh) {
    if (mesh == nullptr) return;
    // Positions are replaced by the eight corners while faces, records and subsets are appended.
    // Triangles t and t+1 share the plane kMeshFacePlanes[t/2], so the first pair carries plane 2.
    mesh->positions.assign(m_corners, m_corners + 8);
    for (int t = 0; t < 12; ++t) {
        const auto& triangle = BoxTables::kMeshTriangles[t];
        MeshFace face;
        for (int c = 0; c < 3; ++c) face[c] = static_cast<uint16_t>(triangle[c]);
        mesh->faces.push_back(face);
        MeshFaceRecord record;
        record.plane = m_planes[BoxTables::kMeshFacePlanes[t / 2]];
        mesh->faceRecords.push_back(record);
    }
    LMeshSubset subset;
    // The subset count is the face count, capped at LMesh::kMaxCount.
    subset.count = static_cast<uint16_t>(std::min<std::size_t>(mesh->faces.size(), LMesh::kMaxCount));
    mesh->subsets.push_back(subset);
}

// out must hold 24 vectors, twelve edges of two corners each.
void CAABB::GetEdges(Vector3* out) {
    if (out == nullptr) return;
    for (const auto& edge : BoxTables::kDrawEdges) {
        *out++ = m_corners[edge[0]];
        *out++ = m_corners[edge[1]];
    }
}

// *distance is both the limit and the result, and only a nearer contact replaces it and the
// contact point. A null triangle or motion skips the sweep. The result is true whenever *distance
// ends other than FLT_MAX, so a finite starting limit returns true even without a contact.
bool CAABB::SweepTriangle(float* distance, Vector3* contact, const Vector3* a, const Vector3* b, const Vector3* c,
                          const Vector3* motion) {
    if (distance == nullptr) return false;
    if (a != nullptr && b != nullptr && c != nullptr && motion != nullptr) {
        const DVec3 moving[3] = {DVec3(*a), DVec3(*b), DVec3(*c)};
        const DVec3 dir(*motion);
        Bounds::SweepContact best{double(*distance), DVec3()};
        for (const auto& tri : BoxTables::kTriangles) {
            const DVec3 face[3] = {DVec3(m_corners[tri[0]]), DVec3(m_corners[tri[1]]), DVec3(m_corners[tri[2]])};
            Bounds::SweepTriangleAgainst(moving, face, dir, &best);
        }
        if (best.distance < double(*distance)) {
            *distance = float(best.distance);
            if (contact != nullptr) *contact = best.point.ToFloat();
        }
    }
    return *distance != FLT_MAX;
}

}  // namespace Vexa
