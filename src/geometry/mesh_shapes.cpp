/*
 * Builds boxes, UV spheres, tori and closed tubes into a CMesh. Each public builder empties the
 * mesh through Start, then appends positions, normals and channel-0 texture coordinates together
 * through AddVertex. It pushes triangles with AddQuad or directly, and ends in Finish or, on bad
 * counts, in Empty. Finish rejects oversize results and derives the single subset, vertex faces,
 * face planes, tangents and box. Every vertex carries exactly one texture coordinate at its own
 * index, so the UV faces can be a plain copy of the position faces.
 */
#include "geometry/mesh_shapes.h"

#include <algorithm>
#include <cmath>

namespace Vexa::MeshShapes {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Clears the mesh, keeping its name and flags; false.
bool Empty(CMesh* mesh) {
    // Name and flags are put back after Clear, so only the geometry goes; the box is recomputed to
    // match the now empty arrays, and returning false lets failure paths end in return
    // Empty(mesh).
    const std::string name = mesh->name;
    const uint32_t flags = mesh->flags;
    mesh->Clear();
    mesh->name = name;
    mesh->flags = flags;
    mesh->CalcAABB();
    return false;
}

// The common end of every shape: one subset, the derived data and the box.
bool Finish(CMesh* mesh, const char* material) {
    // Counts are checked only after building, so a shape that grew past LMesh::kMaxCount vertices
    // or faces is discarded whole rather than trimmed.
    if (mesh->positions.size() > LMesh::kMaxCount || mesh->faces.size() > LMesh::kMaxCount) return Empty(mesh);
    mesh->uvFaces = mesh->faces;
    // A single subset covers face 0 up to the face count; a null material gives it an empty name.
    mesh->subsets = {LMeshSubset{material != nullptr ? material : "", 0, uint16_t(mesh->faces.size())}};
    mesh->BuildVertexFaces();
    mesh->BuildFacePlanes();
    if (!mesh->texCoords[0].empty()) mesh->CalcTangent(0);
    mesh->CalcAABB();
    return true;
}

void Start(CMesh* mesh) { Empty(mesh); }

// Positions, normals and channel 0 grow together, so the three arrays keep one index per vertex,
// which the faces and the copied UV faces rely on.
void AddVertex(CMesh* mesh, const Vector3& p, const Vector3& n, const Vector2& uv) {
    mesh->positions.push_back(p);
    mesh->normals.push_back(n);
    mesh->texCoords[0].push_back(uv);
}

// Two faces over the quad a, b, c, d (counter-clockwise seen from outside).
void AddQuad(CMesh* mesh, size_t a, size_t b, size_t c, size_t d) {
    mesh->faces.push_back({{uint16_t(a), uint16_t(b), uint16_t(c)}});
    mesh->faces.push_back({{uint16_t(a), uint16_t(c), uint16_t(d)}});
}

}  // namespace

bool Box(CMesh* mesh, const Vector3& size, const char* material) {
    Start(mesh);
    // Half the size per axis: each side's corners are built on the cube from -1 to 1 and scaled by
    // h, so size (2, 4, 6) spans x -1..1, y -2..2 and z -3..3.
    const Vector3 h = size * 0.5f;
    // Per side: normal and two axes spanning it (u x v = normal).
    const Vector3 sides[6][3] = {
        {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
    };
    // Each side adds four vertices of its own, so a cube corner appears once per side with that
    // side's normal: 6 sides give 24 vertices and 12 faces.
    for (const auto& side : sides) {
        const size_t first = mesh->positions.size();
        const Vector2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (const Vector2& c : corners) {
            // Corner c maps from 0..1 to -1..1 along the side's two axes, offset by the normal;
            // for the +X side, corner (0, 0) gives (1,0,0) + (0,0,-1)·(-1) + (0,1,0)·(-1) = (1,
            // -1, 1).
            const Vector3 p = side[0] + side[1] * (c.x * 2 - 1) + side[2] * (c.y * 2 - 1);
            AddVertex(mesh, p * h, side[0], c);
        }
        AddQuad(mesh, first, first + 1, first + 2, first + 3);
    }
    return Finish(mesh, material);
}

bool Sphere(CMesh* mesh, float radius, int segments, int rings, const char* material) {
    Start(mesh);
    // row counts a ring's vertices including the seam copy; the check adds two pole rows of
    // segments vertices to rings - 1 inner rows, so segments 8 and rings 4 give 16 + 3 × 9 = 43
    // vertices.
    const size_t row = size_t(segments + 1);
    if (segments < 3 || rings < 2 || 2 * size_t(segments) + size_t(rings - 1) * row > LMesh::kMaxCount)
        return Empty(mesh);
    // A pole vertex per segment (its texture coordinate in the segment's
    // middle), then the rings between the poles with a doubled seam vertex.
    const Vector3 up(0, 1, 0), down(0, -1, 0);
    // Separate pole copies let each top triangle take a texture coordinate centred over its own
    // segment rather than one shared point.
    for (int s = 0; s < segments; ++s) AddVertex(mesh, up * radius, up, Vector2((s + 0.5f) / segments, 0));
    for (int r = 1; r < rings; ++r) {
        const double theta = kPi * r / rings;  // from the top pole down
        // s runs to segments inclusive: at s = segments phi is 2π, so the position repeats s = 0
        // while u becomes 1, closing the texture seam.
        for (int s = 0; s <= segments; ++s) {
            const double phi = 2 * kPi * s / segments;
            const Vector3 n(float(std::sin(theta) * std::sin(phi)), float(std::cos(theta)),
                            float(std::sin(theta) * std::cos(phi)));
            AddVertex(mesh, n * radius, n, Vector2(float(s) / segments, float(r) / rings));
        }
    }
    const size_t bottom = mesh->positions.size();
    for (int s = 0; s < segments; ++s) AddVertex(mesh, down * radius, down, Vector2((s + 0.5f) / segments, 1));

    // Ring r's vertex s (ring 0 and ring rings are the poles).
    auto at = [&](int r, int s) -> size_t {
        if (r == 0) return size_t(s);
        if (r == rings) return bottom + size_t(s);
        // Inner rings follow the segments top-pole vertices: with segments 8, ring 2 vertex 3 is 8
        // + 1 × 9 + 3 = 20.
        return size_t(segments) + size_t(r - 1) * row + size_t(s);
    };
    // Each band r and segment s gives two triangles, except that the top band skips the one with
    // two corners on the pole row and the bottom band the one with two on the bottom row: 2 ×
    // segments × (rings - 1) faces, 48 for 8 and 4.
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            const size_t a = at(r, s), b = at(r + 1, s);
            if (r != 0) mesh->faces.push_back({{uint16_t(a), uint16_t(b), uint16_t(at(r, s + 1))}});
            // In the top band the first corner is pole vertex s itself, since the pole row has no
            // s + 1 column to use.
            if (r != rings - 1) mesh->faces.push_back({{uint16_t(r == 0 ? a : at(r, s + 1)), uint16_t(b), uint16_t(at(r + 1, s + 1))}});
        }
    return Finish(mesh, material);
}

bool Torus(CMesh* mesh, float major, float minor, int rings, int sides, bool flat, const char* material) {
    Start(mesh);
    // Both counts are clamped to zero before multiplying, so negative arguments cannot wrap into a
    // huge product before the minimum check rejects them.
    const size_t quads = size_t(std::max(rings, 0)) * size_t(std::max(sides, 0));
    // Flat shading gives each of the two triangles per quad three vertices of its own, smooth
    // shading a grid with doubled seams: rings 3 and sides 3 give 54 flat or 16 smooth vertices
    // and 18 faces either way.
    const size_t vertices = flat ? quads * 6 : size_t(rings + 1) * size_t(sides + 1);
    if (rings < 3 || sides < 3 || vertices > LMesh::kMaxCount || quads * 2 > LMesh::kMaxCount)
        return Empty(mesh);
    // The point at ring angle u and tube angle v, with its normal.
    auto at = [&](int i, int j, Vector3* n) {
        // u goes around the Y axis and v around the tube; the point lies minor along the normal
        // from the tube centre at major × (cos u, 0, sin u).
        const double u = 2 * kPi * i / rings, v = 2 * kPi * j / sides;
        *n = Vector3(float(std::cos(v) * std::cos(u)), float(std::sin(v)), float(std::cos(v) * std::sin(u)));
        const double ring = major + minor * std::cos(v);
        return Vector3(float(ring * std::cos(u)), float(minor * std::sin(v)), float(ring * std::sin(u)));
    };
    auto uv = [&](int i, int j) { return Vector2(float(i) / rings, float(j) / sides); };
    if (!flat) {
        // Indices i = rings and j = sides repeat the first ring and side in position but carry
        // texture coordinates of 1.
        for (int i = 0; i <= rings; ++i)
            for (int j = 0; j <= sides; ++j) {
                Vector3 n;
                const Vector3 p = at(i, j, &n);
                AddVertex(mesh, p, n, uv(i, j));
            }
        const size_t row = size_t(sides + 1);
        for (int i = 0; i < rings; ++i)
            for (int j = 0; j < sides; ++j) {
                // Grid index of vertex (i, j); with sides 4, row is 5 and quad (1, 2) uses 7, 8,
                // 13 and 12.
                const size_t a = i * row + j;
                AddQuad(mesh, a, a + 1, a + 1 + row, a + row);
            }
        return Finish(mesh, material);
    }
    // Each quad's two triangles as (ring, side) offsets from its (i, j) corner.
    const int corners[2][3][2] = {{{0, 0}, {0, 1}, {1, 1}}, {{0, 0}, {1, 1}, {1, 0}}};
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < sides; ++j)
            for (const auto& triangle : corners) {
                const size_t first = mesh->positions.size();
                Vector3 p[3], n;
                for (int k = 0; k < 3; ++k) p[k] = at(i + triangle[k][0], j + triangle[k][1], &n);
                // All three vertices take the xyz of the plane FacePlane gives for the triangle
                // instead of the smooth normal from at, so shading is constant across the face.
                const Vector4 plane = FacePlane(p[0], p[1], p[2]);
                for (int k = 0; k < 3; ++k)
                    AddVertex(mesh, p[k], Vector3(plane.x, plane.y, plane.z), uv(i + triangle[k][0], j + triangle[k][1]));
                mesh->faces.push_back({{uint16_t(first), uint16_t(first + 1), uint16_t(first + 2)}});
            }
    return Finish(mesh, material);
}

bool Tube(CMesh* mesh, float radius, float length, int rings, int sides, const char* material) {
    Start(mesh);
    const size_t row = size_t(std::max(sides, 0) + 1);
    // Vertex total is the side rings plus, per cap, a centre and row rim vertices: rings 2 and
    // sides 8 give 2 × 9 + 2 × 10 = 38.
    if (rings < 2 || sides < 3 || size_t(rings) * row + 2 * (row + 1) > LMesh::kMaxCount) return Empty(mesh);
    // Ring r's vertex s around the axis, the seam doubled.
    for (int r = 0; r < rings; ++r) {
        // Dividing by rings - 1 puts the first ring at y = 0 and the last at length; the minimum
        // of 2 rings keeps the divisor non-zero.
        const float y = length * float(r) / float(rings - 1);
        for (int s = 0; s <= sides; ++s) {
            const double phi = 2 * kPi * s / sides;
            const Vector3 n(float(std::sin(phi)), 0, float(std::cos(phi)));
            // v = 1 - y / length maps the bottom ring to 1 and the top ring to 0.
            AddVertex(mesh, Vector3(n.x * radius, y, n.z * radius), n, Vector2(float(s) / sides, 1 - y / length));
        }
    }
    for (int r = 0; r + 1 < rings; ++r)
        for (int s = 0; s < sides; ++s) {
            // above is the same column on the next ring; each side between two rings gets two
            // triangles.
            const size_t below = size_t(r) * row + size_t(s), above = below + row;
            mesh->faces.push_back({{uint16_t(above), uint16_t(below), uint16_t(above + 1)}});
            mesh->faces.push_back({{uint16_t(above + 1), uint16_t(below), uint16_t(below + 1)}});
        }
    // The caps: a centre and a ring of their own facing along the axis.
    for (const bool top : {false, true}) {
        const float y = top ? length : 0.0f;
        const Vector3 n(0, top ? 1.0f : -1.0f, 0);
        const size_t centre = mesh->positions.size();
        AddVertex(mesh, Vector3(0, y, 0), n, Vector2(0.5f, 0.5f));
        for (int s = 0; s <= sides; ++s) {
            const double phi = 2 * kPi * s / sides;
            const float x = float(std::sin(phi)), z = float(std::cos(phi));
            AddVertex(mesh, Vector3(x * radius, y, z * radius), n, Vector2(0.5f + 0.5f * x, 0.5f + 0.5f * z));
        }
        for (int s = 0; s < sides; ++s) {
            const uint16_t a = uint16_t(centre + 1 + size_t(s)), b = uint16_t(a + 1);
            // For the top cap, centre→a × centre→b has y = sin(2π / sides) > 0, so it winds
            // counter-clockwise seen from +Y; the bottom cap swaps a and b to wind the other way,
            // matching its -Y normal.
            if (top) mesh->faces.push_back({{uint16_t(centre), a, b}});
            else mesh->faces.push_back({{uint16_t(centre), b, a}});
        }
    }
    return Finish(mesh, material);
}

}  // namespace Vexa::MeshShapes
