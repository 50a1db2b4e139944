// Cutting a mesh by planes: one face (CutFace), every face by one plane
// (CutByPlane) and every face by the planes of the faces of another mesh
// that it intersects (Intersect). New vertices on the cut line take the
// positions, normals, vertex tangents, texture coordinates and colours
// interpolated along the cut edge; the parts are triangulated as fans.

#include <algorithm>
#include <cmath>
#include <utility>

#include "geometry/mesh.h"
#include "scene/bounds/box_geometry.h"

namespace Vexa {

namespace {

constexpr double kTolerance = 0.001;

// Signed distances of the corners, snapped to 0 within the tolerance.
void CornerDistances(const LMesh& mesh, const MeshFace& face, const Vector4& plane, double d[3]) {
    for (int c = 0; c < 3; ++c) {
        d[c] = Bounds::PlaneValue(plane, Bounds::DVec3(mesh.positions[face[c]]));
        if (std::fabs(d[c]) < kTolerance) d[c] = 0.0;
    }
}

// 3 when the triangle straddles the plane, -1 when it lies behind, else 1.
int ClassifyTriangle(const double d[3]) {
    const double lo = std::min({d[0], d[1], d[2]}), hi = std::max({d[0], d[1], d[2]});
    if (lo < 0.0 && hi > 0.0) return 3;
    return lo < 0.0 ? -1 : 1;
}

Vector3 Lerp(const Vector3& a, const Vector3& b, double s) {
    return Vector3(float(a.x + (double(b.x) - a.x) * s), float(a.y + (double(b.y) - a.y) * s),
                   float(a.z + (double(b.z) - a.z) * s));
}
Vector2 Lerp(const Vector2& a, const Vector2& b, double s) {
    return Vector2(float(a.x + (double(b.x) - a.x) * s), float(a.y + (double(b.y) - a.y) * s));
}
MeshColor Lerp(const MeshColor& a, const MeshColor& b, double s) {
    auto mix = [s](uint8_t x, uint8_t y) { return uint8_t(std::lround(x + (double(y) - x) * s)); };
    return MeshColor{mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), mix(a.a, b.a)};
}

template <class T>
T At(const std::vector<T>& values, size_t index) {
    return index < values.size() ? values[index] : T();
}

// Appends the value between rows a and b to every non-empty channel, all at
// one new row so that one index addresses every channel; the row.
template <class T>
uint16_t AppendRow(std::vector<std::vector<T>>* channels, size_t a, size_t b, double s) {
    size_t row = 0;
    for (const auto& channel : *channels) row = std::max(row, channel.size());
    for (auto& channel : *channels) {
        if (channel.empty()) continue;
        const T from = At(channel, a), to = At(channel, b);
        channel.resize(row);
        channel.push_back(Lerp(from, to, s));
    }
    return static_cast<uint16_t>(std::min(row, LMesh::kMaxCount));
}

// One corner of a part: its vertex, texture-coordinate and colour indices.
struct Corner {
    uint16_t position = 0, uv = 0, color = 0;
};

// A planned cut: the face and the plane it is cut by.
struct Cut {
    size_t face;
    Vector4 plane;
};

}  // namespace

// The parts of faces are built here so that CutFace, CutByPlane and
// Intersect share one implementation.
class MeshCutter {
public:
    explicit MeshCutter(CMesh* mesh) : m(*mesh) {}

    // Appends the fan triangles of face's part on side; the number added.
    int AppendPart(size_t face, const Vector4& plane, int side) {
        if (face >= m.faces.size()) return 0;
        const MeshFace f = m.faces[face];
        const size_t n = m.positions.size();
        if (f[0] >= n || f[1] >= n || f[2] >= n) return 0;
        double d[3];
        CornerDistances(m, f, plane, d);
        if (ClassifyTriangle(d) != 3) return 0;

        Corner polygon[4];
        int size = 0;
        for (int i = 0; i < 3; ++i) {
            const int j = (i + 1) % 3;
            if (side * d[i] >= 0.0) polygon[size++] = Original(face, i);
            if (d[i] * d[j] < 0.0 && size < 4) {
                Corner made;
                if (!Between(face, i, j, d[i] / (d[i] - d[j]), &made)) return 0;
                polygon[size++] = made;
            }
        }
        int added = 0;
        for (int k = 1; k + 1 < size; ++k) added += AppendFace(face, polygon[0], polygon[k], polygon[k + 1]) ? 1 : 0;
        return added;
    }

    // Cuts the planned faces (in face order), puts each face's parts right
    // after it, takes the cut faces out with kRemoveCut and moves the
    // subsets with their faces.
    bool Apply(const std::vector<Cut>& cuts, int flags) {
        if (cuts.empty()) return false;
        const size_t original = m.faces.size();
        const bool hadVertexFaces = !m.vertexFaces.empty();
        std::vector<std::vector<size_t>> parts(original);
        for (const Cut& cut : cuts) {
            AppendParts(cut, IMesh::kFront, &parts[cut.face]);
            if (flags & IMesh::kKeepBack) AppendParts(cut, IMesh::kBack, &parts[cut.face]);
        }
        std::vector<bool> cutFace(original, false);
        for (const Cut& cut : cuts) cutFace[cut.face] = true;

        std::vector<size_t> order;
        std::vector<size_t> emittedBefore(original + 1, 0);
        for (size_t f = 0; f < original; ++f) {
            emittedBefore[f] = order.size();
            if (!(cutFace[f] && (flags & IMesh::kRemoveCut))) order.push_back(f);
            order.insert(order.end(), parts[f].begin(), parts[f].end());
        }
        emittedBefore[original] = order.size();
        Reorder(order);
        for (LMeshSubset& subset : m.subsets) {
            const size_t start = std::min(size_t(subset.start), original);
            const size_t end = std::min(size_t(subset.start) + subset.count, original);
            subset.start = static_cast<uint32_t>(emittedBefore[start]);
            subset.count = static_cast<uint32_t>(emittedBefore[end] - emittedBefore[start]);
        }
        if (hadVertexFaces) m.BuildVertexFaces();
        return true;
    }

private:
    void AppendParts(const Cut& cut, int side, std::vector<size_t>* out) {
        const size_t first = m.faces.size();
        const int added = AppendPart(cut.face, cut.plane, side);
        for (int k = 0; k < added; ++k) out->push_back(first + size_t(k));
    }

    Corner Original(size_t face, int corner) const {
        Corner c;
        c.position = m.faces[face][corner];
        if (face < m.uvFaces.size()) c.uv = m.uvFaces[face][corner];
        if (face < m.colorFaces.size()) c.color = m.colorFaces[face][corner];
        return c;
    }

    // A new vertex at s along the edge from corner i to corner j.
    bool Between(size_t face, int i, int j, double s, Corner* out) {
        const MeshFace& f = m.faces[face];
        const size_t a = f[i], b = f[j];
        const size_t vertices = m.positions.size();
        const int index = m.AddVertex(Lerp(m.positions[a], m.positions[b], s),
                                      Lerp(At(m.normals, a), At(m.normals, b), s));
        if (index < 0) return false;
        if (size_t(index) == vertices) {
            for (auto& tangents : m.vertexTangents)
                if (tangents.size() == vertices) tangents.push_back(Lerp(At(tangents, a), At(tangents, b), s));
        }
        out->position = static_cast<uint16_t>(index);
        if (face < m.uvFaces.size())
            out->uv = AppendRow(&m.texCoords, m.uvFaces[face][i], m.uvFaces[face][j], s);
        if (face < m.colorFaces.size())
            out->color = AppendRow(&m.colors, m.colorFaces[face][i], m.colorFaces[face][j], s);
        return true;
    }

    // Appends one part of face with the lists that run parallel to the
    // faces kept parallel.
    bool AppendFace(size_t face, const Corner& a, const Corner& b, const Corner& c) {
        const size_t count = m.faces.size();
        if (count >= LMesh::kMaxCount) return false;
        MeshFace positions, uvs, colors;
        const Corner* corners[3] = {&a, &b, &c};
        for (int k = 0; k < 3; ++k) {
            positions[k] = corners[k]->position;
            uvs[k] = corners[k]->uv;
            colors[k] = corners[k]->color;
        }
        if (m.uvFaces.size() == count && face < count) m.uvFaces.push_back(uvs);
        if (m.colorFaces.size() == count && face < count) m.colorFaces.push_back(colors);
        for (auto& tangents : m.faceTangents)
            if (tangents.size() == count) tangents.push_back(tangents[face]);
        if (m.faceRecords.size() == count) {
            MeshFaceRecord record;
            record.plane = m.faceRecords[face].plane;
            m.faceRecords.push_back(record);
        }
        m.faces.push_back(positions);
        return true;
    }

    template <class T>
    static void Permute(std::vector<T>* values, const std::vector<size_t>& order, size_t faceCount) {
        if (values->size() != faceCount) return;  // not a per-face list
        std::vector<T> sorted;
        sorted.reserve(order.size());
        for (size_t f : order) sorted.push_back(std::move((*values)[f]));
        *values = std::move(sorted);
    }

    void Reorder(const std::vector<size_t>& order) {
        const size_t count = m.faces.size();
        Permute(&m.uvFaces, order, count);
        Permute(&m.colorFaces, order, count);
        for (auto& tangents : m.faceTangents) Permute(&tangents, order, count);
        Permute(&m.faceRecords, order, count);
        Permute(&m.faces, order, count);
    }

    CMesh& m;
};

int CMesh::CutFace(unsigned face, const Vector4& plane, int side) {
    return MeshCutter(this).AppendPart(face, plane, side < 0 ? kBack : kFront);
}

bool CMesh::CutByPlane(const Vector4& plane, int flags) {
    std::vector<Cut> cuts;
    const size_t vertices = positions.size();
    for (size_t f = 0; f < faces.size(); ++f) {
        const MeshFace& face = faces[f];
        if (face[0] >= vertices || face[1] >= vertices || face[2] >= vertices) continue;
        double d[3];
        CornerDistances(*this, face, plane, d);
        if (ClassifyTriangle(d) == 3) cuts.push_back(Cut{f, plane});
    }
    return MeshCutter(this).Apply(cuts, flags);
}

namespace {

// Whether an edge of one triangle passes through the other.
bool EdgesCross(const Bounds::DVec3 a[3], const Bounds::DVec3 b[3]) {
    for (int e = 0; e < 3; ++e)
        if (Bounds::SegmentTriangle(a[e], a[(e + 1) % 3], b[0], b[1], b[2], nullptr) == Bounds::kSegmentHits)
            return true;
    return false;
}

bool Corners(const LMesh& mesh, size_t face, Bounds::DVec3 out[3]) {
    const MeshFace& f = mesh.faces[face];
    const size_t n = mesh.positions.size();
    if (f[0] >= n || f[1] >= n || f[2] >= n) return false;
    for (int c = 0; c < 3; ++c) out[c] = Bounds::DVec3(mesh.positions[f[c]]);
    return true;
}

}  // namespace

bool CMesh::Intersect(const LMesh& other, int flags) {
    std::vector<Cut> cuts;
    Bounds::DVec3 mine[3], theirs[3];
    for (size_t f = 0; f < faces.size(); ++f) {
        if (!Corners(*this, f, mine)) continue;
        for (size_t g = 0; g < other.faces.size(); ++g) {
            if (!Corners(other, g, theirs)) continue;
            if (!EdgesCross(mine, theirs) && !EdgesCross(theirs, mine)) continue;
            const MeshFace& o = other.faces[g];
            const Vector4 plane = FacePlane(other.positions[o[0]], other.positions[o[1]], other.positions[o[2]]);
            double d[3];
            CornerDistances(*this, faces[f], plane, d);
            if (ClassifyTriangle(d) != 3) continue;  // touches without crossing
            cuts.push_back(Cut{f, plane});
            break;  // one cut per face
        }
    }
    return MeshCutter(this).Apply(cuts, flags);
}

}  // namespace Vexa
