/*
 * Builds and queries the engine's triangle mesh: adding positions, UVs and tangents reuses any
 * value within a small distance, and from the faces it derives per-vertex face lists, per-edge
 * neighbour faces, face planes, averaged vertex normals and per-channel tangents, and it answers
 * picking, subset and adjacency queries. BuildVertexFaces must run before the adjacency queries
 * and CalcTangent, and BuildFacePlanes before CalcNormal, since each reads the records the earlier
 * one fills. The mesh also holds counted references to other objects, taking one per add and
 * releasing one per entry on removal or destruction.
 */
#include "geometry/mesh.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "scene/bounds/box_geometry.h"
#include "vexa/class_ids.h"

namespace Vexa {

namespace {

// Two values count as the same when the summed absolute differences of their components are below
// 0.001: (1, 2, 3) and (1.0004, 2.0004, 3) differ by 0.0008 and merge.
constexpr double kTolerance = 0.001;
// A 2 x 2 matrix whose determinant is below 0.001^4 in magnitude is singular.
constexpr double kSingular2 = 1e-12;

double L1Distance(const Vector3& a, const Vector3& b) {
    return std::fabs(double(a.x) - b.x) + std::fabs(double(a.y) - b.y) + std::fabs(double(a.z) - b.z);
}

double L1Distance(const Vector2& a, const Vector2& b) {
    return std::fabs(double(a.x) - b.x) + std::fabs(double(a.y) - b.y);
}

template <class T>
int FindNear(const std::vector<T>& values, const T& value) {
    for (size_t i = 0; i < values.size(); ++i)
        if (L1Distance(values[i], value) < kTolerance) return int(i);
    return -1;
}

template <class T>
int FindOrAppend(std::vector<T>* values, const T& value) {
    const int found = FindNear(*values, value);
    if (found >= 0) return found;
    // A list already at kMaxCount yields -1 and is left unchanged.
    if (values->size() >= LMesh::kMaxCount) return -1;
    values->push_back(value);
    return int(values->size() - 1);
}

// Guards every position lookup: callers skip a face naming a vertex past the position array.
bool FaceInRange(const LMesh& mesh, size_t face) {
    if (face >= mesh.faces.size()) return false;
    const MeshFace& f = mesh.faces[face];
    const size_t n = mesh.positions.size();
    return f[0] < n && f[1] < n && f[2] < n;
}

// The faces in both lists, in the order of the first.
void CommonFaces(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b, std::vector<uint16_t>* out) {
    out->clear();
    for (uint16_t face : a)
        if (std::find(b.begin(), b.end(), face) != b.end() && std::find(out->begin(), out->end(), face) == out->end())
            out->push_back(face);
}

// A vertex beyond the face lists yields a shared empty list, so callers need no bounds check of
// their own.
const std::vector<uint16_t>& VertexFaceList(const LMesh& mesh, size_t vertex) {
    static const std::vector<uint16_t> none;
    return vertex < mesh.vertexFaces.size() ? mesh.vertexFaces[vertex] : none;
}

}  // namespace

// The normal follows (p0 - p2) x (p1 - p2) and d makes n·p2 + d = 0; when the cross product cannot
// be normalised, that raw cross product is returned with d 0.
Vector4 FacePlane(const Vector3& p0, const Vector3& p1, const Vector3& p2) {
    const Vector3 cross = Cross(p0 - p2, p1 - p2);
    Vector3 n;
    if (Vec3Normalize(&n, &cross) == nullptr) return Vector4(cross.x, cross.y, cross.z, 0.0f);
    return Vector4(n.x, n.y, n.z, -Dot(n, p2));
}

CMesh::CMesh() { Clear(); }

// Releases one reference per entry; an object added several times is released that many times.
CMesh::~CMesh() {
    for (IUnknow* object : m_references)
        if (object != nullptr) object->Release();
}

void CMesh::Clear() {
    // Resets every mesh array, then restores kMaxChannels empty per-channel lists so that any
    // channel below it can be indexed.
    static_cast<LMesh&>(*this) = LMesh();
    flags = 0;
    faceTangents.resize(kMaxChannels);
    texCoords.resize(kMaxChannels);
    vertexTangents.resize(kMaxChannels);
}

int CMesh::ClassID() { return ClassId::Mesh; }

CMesh* CMesh::Copy() {
    CMesh* copy = new CMesh();
    // Only the LMesh part is assigned; CMesh's own members stay as the new mesh's constructor left
    // them.
    static_cast<LMesh&>(*copy) = static_cast<const LMesh&>(*this);
    return copy;
}

const char* CMesh::Name() { return name.c_str(); }

void CMesh::SetLoadFlags(short) {}

LMesh* CMesh::Handle() { return this; }

// The box is recomputed only when Space::Compute is set; otherwise it is whatever the last
// CalcAABB left.
bool CMesh::GetAABB(IAABB** out, int flags) {
    if (flags & Space::Compute) CalcAABB();
    if (out != nullptr) *out = &m_box;
    return true;
}

void CMesh::CalcAABB() {
    Vector3 min, max;
    if (!positions.empty()) min = max = positions[0];
    for (const Vector3& p : positions) {
        min = Vector3(std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z));
        max = Vector3(std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z));
    }
    const MatriX4 identity;
    m_box.Set(&min, &max, &identity);
}

int CMesh::GetVertexCount() { return int(positions.size()); }

int CMesh::GetFaceCount() { return int(faces.size()); }

int CMesh::FindSubsetByFace(int face) {
    // Searched from the last subset, so the later one wins where ranges meet; the test includes
    // start + count itself, so with subsets at 0 and 10 of count 10 each, faces 10 and 20 both
    // give subset 1. The 64-bit sum cannot overflow.
    for (size_t i = subsets.size(); i-- > 0;) {
        const LMeshSubset& s = subsets[i];
        if (int64_t(s.start) <= face && face <= int64_t(s.start) + int64_t(s.count)) return int(i);
    }
    return -1;
}

const char* CMesh::GetSubsetNameByFace(int face) {
    const int subset = FindSubsetByFace(face);
    return subset < 0 ? "" : subsets[size_t(subset)].name.c_str();
}

bool CMesh::FindCorner(unsigned face, int vertex, unsigned short* corner) {
    if (face >= faces.size()) return false;
    for (unsigned short c = 0; c < 3; ++c) {
        if (faces[face][c] == vertex) {
            if (corner != nullptr) *corner = c;
            return true;
        }
    }
    return false;
}

bool CMesh::GetEdgeFaces(const unsigned short edge[2], std::vector<unsigned short>* out) {
    if (edge == nullptr || out == nullptr) return false;
    // The faces holding both endpoints, taken from the per-vertex lists that BuildVertexFaces
    // fills; false when no face holds both.
    CommonFaces(VertexFaceList(*this, edge[0]), VertexFaceList(*this, edge[1]), out);
    return !out->empty();
}

bool CMesh::FindAdjacentFace(unsigned face, const unsigned short corners[2], unsigned short* otherFace,
                             unsigned short* otherCorner) {
    if (corners == nullptr || face >= faces.size() || face >= faceRecords.size()) return false;
    const unsigned short c0 = corners[0], c1 = corners[1];
    if (c0 > 2 || c1 > 2 || c0 == c1) return false;
    // Edge e runs from corner e to corner (e + 1) % 3, as BuildVertexFaces stores it: corners
    // {0,1} give edge 0, {1,2} edge 1 and {0,2} edge 2.
    const int edge = (std::min(c0, c1) == 0 && std::max(c0, c1) == 2) ? 2 : std::min(c0, c1);
    const uint16_t a = faces[face][c0], b = faces[face][c1];
    // The face across the edge is the first neighbour with a corner holding neither edge vertex;
    // that opposite corner is returned with it.
    for (uint16_t other : faceRecords[face].neighbours[edge]) {
        if (other == face || other >= faces.size()) continue;
        for (unsigned short c = 0; c < 3; ++c) {
            const uint16_t v = faces[other][c];
            if (v == a || v == b) continue;
            if (otherFace != nullptr) *otherFace = other;
            if (otherCorner != nullptr) *otherCorner = c;
            return true;
        }
    }
    return false;
}

int CMesh::FindSubset(const char* subsetName) {
    if (subsetName == nullptr) return -1;
    for (size_t i = 0; i < subsets.size(); ++i)
        if (subsets[i].name == subsetName) return int(i);
    return -1;
}

int CMesh::FindVertex(const Vector3& position) { return FindNear(positions, position); }

int CMesh::FindUV(const Vector2& uv, unsigned channel) {
    return channel < texCoords.size() ? FindNear(texCoords[channel], uv) : -1;
}

// A position within the tolerance of an existing one returns that vertex, and the new normal is
// dropped.
int CMesh::AddVertex(const Vector3& position, const Vector3& normal) {
    const int found = FindVertex(position);
    if (found >= 0) return found;
    if (positions.size() >= kMaxCount) return -1;
    normals.resize(positions.size());  // the new normal lands beside its position
    positions.push_back(position);
    normals.push_back(normal);
    return int(positions.size() - 1);
}

int CMesh::AddTangent(const Vector3& tangent, unsigned channel) {
    return channel < vertexTangents.size() ? FindOrAppend(&vertexTangents[channel], tangent) : -1;
}

int CMesh::AddUV(const Vector2& uv, unsigned channel) {
    return channel < texCoords.size() ? FindOrAppend(&texCoords[channel], uv) : -1;
}

void CMesh::BuildVertexFaces() {
    vertexFaces.assign(positions.size(), std::vector<uint16_t>());
    for (auto& list : vertexFaces) list.reserve(4);
    // Face numbers are 16-bit: the faces past them (only terrain meshes have
    // any) are left out rather than listed as some other face.
    const size_t listed = std::min(faces.size(), kFaceNumbers);
    for (size_t f = 0; f < listed; ++f) {
        for (int c = 0; c < 3; ++c) {
            const uint16_t v = faces[f][c];
            if (v >= vertexFaces.size()) continue;
            auto& list = vertexFaces[v];
            // The faces are walked in ascending order, so each list is ascending; a face naming
            // the same vertex at two corners is listed once, since its number was just pushed.
            if (list.empty() || list.back() != f) list.push_back(static_cast<uint16_t>(f));
        }
    }
    faceRecords.resize(faces.size());
    // The faces along an edge are those of the shorter of its two corners'
    // lists that also hold the other corner: a fan around one vertex (a
    // cylinder's cap, thousands of faces) costs no more per edge than the
    // edge's other end. The lists were made above, ascending: the faces come
    // out in the order of either list.
    for (size_t f = 0; f < faces.size(); ++f) {
        for (int e = 0; e < 3; ++e) {
            auto& neighbours = faceRecords[f].neighbours[e];
            neighbours.clear();
            // Edge e joins corners e and (e + 1) % 3, so edge 2 joins corners 2 and 0. A vertex
            // past the lists gives an empty list and thus no neighbours.
            const uint16_t a = faces[f][e], b = faces[f][(e + 1) % 3];
            const std::vector<uint16_t>& listA = VertexFaceList(*this, a);
            const std::vector<uint16_t>& listB = VertexFaceList(*this, b);
            const bool walkA = listA.size() <= listB.size();
            const std::vector<uint16_t>& walked = walkA ? listA : listB;
            const uint16_t other = walkA ? b : a;
            for (uint16_t g : walked) {
                if (g == f) continue;
                const MeshFace& face = faces[g];
                if ((face[0] == other || face[1] == other || face[2] == other) &&
                    (neighbours.empty() || neighbours.back() != g))
                    neighbours.push_back(g);
            }
        }
    }
}

void CMesh::BuildFacePlanes() {
    normals.resize(positions.size());
    faceRecords.resize(faces.size());
    for (size_t f = 0; f < faces.size(); ++f) {
        // A face with an out-of-range vertex keeps whatever plane it had.
        if (!FaceInRange(*this, f)) continue;
        const MeshFace& face = faces[f];
        const Vector4 plane = FacePlane(positions[face[0]], positions[face[1]], positions[face[2]]);
        Vector4& stored = faceRecords[f].plane;
        // A degenerate face keeps its old distance.
        stored = Vector4(plane.x, plane.y, plane.z, (plane.x == 0 && plane.y == 0 && plane.z == 0) ? stored.w : plane.w);
    }
}

bool CMesh::CalcNormal() {
    // A vertex normal is the plain mean of its faces' plane normals and is not renormalised: faces
    // with normals (0,0,1) and (1,0,0) give (0.5, 0, 0.5). A vertex in no face gets a zero normal.
    normals.assign(positions.size(), Vector3());
    for (size_t v = 0; v < normals.size() && v < vertexFaces.size(); ++v) {
        const auto& list = vertexFaces[v];
        if (list.empty()) continue;
        double sum[3] = {0.0, 0.0, 0.0};
        for (uint16_t f : list) {
            if (f >= faceRecords.size()) continue;
            const Vector4& plane = faceRecords[f].plane;
            sum[0] += plane.x;
            sum[1] += plane.y;
            sum[2] += plane.z;
        }
        const double n = double(list.size());
        normals[v] = Vector3(float(sum[0] / n), float(sum[1] / n), float(sum[2] / n));
    }
    if (flags & kNegateNormals)
        for (Vector3& n : normals) n = Vector3(-n.x, -n.y, -n.z);
    return true;
}

bool CMesh::CalcTangent(int channel) {
    // The vertex pass reads the face lists of BuildVertexFaces and the normals of CalcNormal; with
    // no face lists every mean is zero and the call returns false.
    if (channel < 0 || size_t(channel) >= texCoords.size() || texCoords[size_t(channel)].empty()) return false;
    const size_t c = size_t(channel);
    if (faceTangents.size() <= c) faceTangents.resize(c + 1);
    if (vertexTangents.size() <= c) vertexTangents.resize(c + 1);
    const std::vector<Vector2>& uv = texCoords[c];
    std::vector<Vector3>& faceT = faceTangents[c];
    std::vector<Vector3>& vertexT = vertexTangents[c];
    faceT.assign(faces.size(), Vector3());
    vertexT.assign(positions.size(), Vector3());

    for (size_t f = 0; f < faces.size(); ++f) {
        // A face needs in-range positions and a UV face with in-range UV indices; any other face
        // keeps a zero tangent.
        if (!FaceInRange(*this, f) || f >= uvFaces.size()) continue;
        const MeshFace& uf = uvFaces[f];
        if (uf[0] >= uv.size() || uf[1] >= uv.size() || uf[2] >= uv.size()) continue;
        const Vector3& p0 = positions[faces[f][0]];
        const Vector3 e1 = positions[faces[f][1]] - p0, e2 = positions[faces[f][2]] - p0;
        const double du1 = double(uv[uf[1]].x) - uv[uf[0]].x, dv1 = double(uv[uf[1]].y) - uv[uf[0]].y;
        const double du2 = double(uv[uf[2]].x) - uv[uf[0]].x, dv2 = double(uv[uf[2]].y) - uv[uf[0]].y;
        // Solves e1 = du1 T + dv1 B and e2 = du2 T + dv2 B for T: with du1 = 1, dv1 = 0, du2 = 0
        // and dv2 = 1, det is 1 and T = e1.
        const double det = du1 * dv2 - dv1 * du2;
        // A determinant this small means the face's UV triangle is degenerate; the face keeps a
        // zero tangent.
        if (std::fabs(det) < kSingular2) continue;
        // Row one of the inverse of [[du1, dv1], [du2, dv2]] gives T.
        const double a = dv2 / det, b = -dv1 / det;
        Vector3 t(float(a * e1.x + b * e2.x), float(a * e1.y + b * e2.y), float(a * e1.z + b * e2.z));
        Vec3Normalize(&t, &t);  // a zero tangent stays as it is
        faceT[f] = t;
    }

    bool all = true;
    for (size_t v = 0; v < positions.size(); ++v) {
        const auto& list = VertexFaceList(*this, v);
        double sum[3] = {0.0, 0.0, 0.0};
        for (uint16_t f : list) {
            if (f >= faceT.size()) continue;
            sum[0] += faceT[f].x;
            sum[1] += faceT[f].y;
            sum[2] += faceT[f].z;
        }
        // An empty list divides by 1, which leaves a zero mean that fails the normalisation below.
        const double n = list.empty() ? 1.0 : double(list.size());
        const Vector3 mean(float(sum[0] / n), float(sum[1] / n), float(sum[2] / n));
        Vector3 t;
        // The vertex keeps a zero tangent, and the whole call reports false.
        if (Vec3Normalize(&t, &mean) == nullptr) {
            std::printf("CMesh::CalcTangent(%d) : V[%d] calculate tangent failed.\n", channel, int(v));
            all = false;
            continue;
        }
        // A tangent facing away from the normal is replaced by (n x t) x n, which is t's part
        // perpendicular to n scaled by |n|^2; if that cannot be normalised, it is kept
        // unnormalised.
        if (v < normals.size() && Dot(normals[v], t) < 0.0f) {
            const Vector3& normal = normals[v];
            const Vector3 turned = Cross(Cross(normal, t), normal);
            if (Vec3Normalize(&t, &turned) == nullptr) t = turned;
        }
        vertexT[v] = t;
    }
    return all;
}

void PositionBounds(const std::vector<Vector3>& positions, Vector3* min, Vector3* max) {
    // An empty list leaves min at +16777215 and max at -16777215, so min exceeds max.
    Vector3 low(16777215.0f, 16777215.0f, 16777215.0f), high(-16777215.0f, -16777215.0f, -16777215.0f);
    for (const Vector3& p : positions) {
        low = Vector3(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
        high = Vector3(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
    }
    *min = low;
    *max = high;
}

// The positions are passed apart from the mesh, so its faces can be tested against another array
// laid out the same way. The face with the smallest segment parameter t wins, and ties keep the
// earlier face; hit and uvt, as (u, v, t), are written only on a hit; the result is the face index
// or -1.
int PickFaces(const LMesh& mesh, const Vector3* positions, Vector3* hit, Vector3* uvt, const Vector3& from,
              const Vector3& to) {
    using namespace Bounds;
    const DVec3 p(from), q(to);
    int best = -1;
    SegmentTriangleHit nearest, candidate;
    for (size_t f = 0; f < mesh.faces.size(); ++f) {
        if (!FaceInRange(mesh, f)) continue;
        const MeshFace& face = mesh.faces[f];
        if (SegmentTriangle(p, q, DVec3(positions[face[0]]), DVec3(positions[face[1]]), DVec3(positions[face[2]]),
                            &candidate) != kSegmentHits)
            continue;
        if (best < 0 || candidate.t < nearest.t) {
            best = int(f);
            nearest = candidate;
        }
    }
    if (best >= 0) {
        if (hit != nullptr) *hit = nearest.point.ToFloat();
        if (uvt != nullptr) *uvt = Vector3(float(nearest.u), float(nearest.v), float(nearest.t));
    }
    return best;
}

int CMesh::Pick(Vector3* hit, Vector3* uvt, const Vector3& from, const Vector3& to) {
    return PickFaces(*this, positions.data(), hit, uvt, from, to);
}

int CMesh::GetReferenceCount() { return int(m_references.size()); }

IUnknow* CMesh::GetReference(int index) {
    return (index >= 0 && size_t(index) < m_references.size()) ? m_references[size_t(index)] : nullptr;
}

// Each add takes one reference and appends an entry, even for an object already held, and returns
// the new entry count.
int CMesh::AddReference(IUnknow* object) {
    if (object != nullptr) {
        object->AddRef();
        m_references.push_back(object);
    }
    return int(m_references.size());
}

int CMesh::RemoveReference(IUnknow* object) {
    if (object == nullptr) return 0;
    // Every entry of object goes at once: an object added twice is released twice, and 2 is
    // returned.
    const auto first = std::remove(m_references.begin(), m_references.end(), object);
    const int removed = int(m_references.end() - first);
    m_references.erase(first, m_references.end());
    // The list held one reference per entry; the object may end here.
    for (int i = 0; i < removed; ++i) object->Release();
    return removed;
}

}  // namespace Vexa
