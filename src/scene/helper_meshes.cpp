/*
 * Builds the position and face lists of a UV sphere and of a closed cylinder into an LMesh. Each
 * builder first checks its vertex and face counts with Fits. It then fills local vectors and moves
 * them into the mesh only at the end, so a false return leaves the mesh as it was. Snapped zeroes
 * near-zero sines and cosines so that ring vertices at quarter turns sit exactly on an axis.
 */
#include "scene/helper_meshes.h"

#include <cmath>

namespace Vexa::HelperMeshes {

namespace {

// Multiplying a value in degrees by this gives radians.
constexpr double kDegrees = 3.14159265358979323846 / 180.0;

// A cosine or sine this small is taken as 0, so that quarter turns land on
// the axes exactly.
double Snapped(double value) { return std::fabs(value) < 0.001 ? 0.0 : value; }

// Each index is narrowed to uint16_t, which is why both builders run Fits against LMesh::kMaxCount
// before building anything.
MeshFace Face(int a, int b, int c) {
    MeshFace face;
    face[0] = static_cast<uint16_t>(a);
    face[1] = static_cast<uint16_t>(b);
    face[2] = static_cast<uint16_t>(c);
    return face;
}

bool Fits(long long vertices, long long faces) {
    return vertices <= static_cast<long long>(LMesh::kMaxCount) && faces <= static_cast<long long>(LMesh::kMaxCount);
}

}  // namespace

// For example, 5 segments give 2 steps, 6 give 2, 7 give 3 and 8 give 3.
int SphereSteps(int segments) { return segments / 2 - (segments % 2 == 0 ? 1 : 0); }

bool Sphere(LMesh* mesh, float radius, int segments) {
    if (mesh == nullptr || segments < 5) return false;
    const int s = segments, k = SphereSteps(s);
    // For example, 8 segments give 3 steps: 8 * 2 + 2 = 18 vertices and 2 * 8 * 2 = 32 faces. That
    // is 8 in each polar fan and 16 in the one band between the two rings.
    const long long vertexCount = static_cast<long long>(s) * (k - 1) + 2;
    const long long faceCount = 2LL * s * (k - 1);
    if (k < 2 || !Fits(vertexCount, faceCount)) return false;

    std::vector<Vector3> positions;
    positions.reserve(static_cast<size_t>(vertexCount));
    positions.emplace_back(0.0f, radius, 0.0f);
    for (int i = 1; i <= k - 1; ++i) {
        // Ring i sits i * 180 / k degrees from the top pole, so with k = 3 the rings lie at 60 and
        // 120 degrees. y is the ring's height and r its radius.
        const double theta = i * (180.0 / k) * kDegrees;
        const double y = radius * std::cos(theta), r = radius * std::sin(theta);
        for (int g = 0; g < s; ++g) {
            const double phi = g * (360.0 / s) * kDegrees;
            positions.emplace_back(float(r * Snapped(std::sin(phi))), float(y), float(r * Snapped(std::cos(phi))));
        }
    }
    const double bottom = 180.0 * kDegrees;
    positions.emplace_back(0.0f, float(radius * std::cos(bottom)), float(radius * std::sin(bottom)));
    const int last = static_cast<int>(vertexCount) - 1;

    // v(i, g), with g = s meaning g = 0.
    auto v = [s](int i, int g) { return s * (i - 1) + (g % s) + 1; };
    std::vector<MeshFace> faces;
    faces.reserve(static_cast<size_t>(faceCount));
    // In the top fan, the pole joins each pair of neighbours on ring 1. v wraps g + 1 = s back to
    // the ring's first vertex.
    for (int g = 0; g < s; ++g) faces.push_back(Face(0, v(1, g), v(1, g + 1)));
    for (int i = 2; i <= k - 1; ++i) {
        for (int g = 0; g < s; ++g) {
            // Each band between rings i - 1 and i gets two triangles per segment, covering the
            // quad between columns g and g + 1.
            faces.push_back(Face(v(i - 1, g), v(i, g), v(i, g + 1)));
            faces.push_back(Face(v(i - 1, g + 1), v(i - 1, g), v(i, g + 1)));
        }
    }
    // The bottom fan closes the last ring onto the bottom pole.
    for (int g = 0; g < s; ++g) faces.push_back(Face(v(k - 1, g), last, v(k - 1, g + 1)));
    mesh->positions = std::move(positions);
    mesh->faces = std::move(faces);
    return true;
}

bool Cylinder(LMesh* mesh, float radius, float height, int segments) {
    if (mesh == nullptr || segments < 3) return false;
    const int s = segments;
    // The mesh has 2s + 2 vertices and 4s faces; 8 segments give 18 vertices and 32 faces.
    if (!Fits(2LL * s + 2, 4LL * s)) return false;
    std::vector<Vector3> positions(static_cast<size_t>(2 * s + 2));
    for (int m = 0; m < s; ++m) {
        const double phi = m * (360.0 / s) * kDegrees;
        // Unlike the sphere, x takes the cosine and y the sine, so the ring lies in the XY plane
        // around the Z axis.
        const float x = float(radius * Snapped(std::cos(phi))), y = float(radius * Snapped(std::sin(phi)));
        positions[static_cast<size_t>(m)] = Vector3(x, y, 0.0f);
        positions[static_cast<size_t>(s + m)] = Vector3(x, y, height);
    }
    positions[static_cast<size_t>(2 * s)] = Vector3(0, 0, 0);
    positions[static_cast<size_t>(2 * s + 1)] = Vector3(0, 0, height);

    std::vector<MeshFace> faces;
    faces.reserve(static_cast<size_t>(4 * s));
    for (int m = 0; m < s; ++m) {
        const int n = (m + 1) % s;
        // Both caps fan out from their centre vertex. The top cap lists its ring in the opposite
        // order, so its winding is the reverse of the bottom cap's.
        faces.push_back(Face(2 * s, m, n));
        faces.push_back(Face(s + n, s + m, 2 * s + 1));
    }
    for (int m = 0; m < s; ++m) {
        const int n = (m + 1) % s;
        // Each side quad between columns m and n is split into two triangles; n wraps to 0 after
        // the last column.
        faces.push_back(Face(m, s + m, n));
        faces.push_back(Face(n, s + m, s + n));
    }
    mesh->positions = std::move(positions);
    mesh->faces = std::move(faces);
    return true;
}

}  // namespace Vexa::HelperMeshes
