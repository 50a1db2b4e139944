// Generated shapes: their counts, faces that face outwards with normals
// that agree, texture coordinates for every corner, and sizes that do not
// fit a mesh refused.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "geometry/mesh_shapes.h"

namespace Vexa {
namespace {

// Each case pairs a builder with the vertex and face counts it must give, and with a function that
// maps a point on the surface to the point its face's outside is judged from.
struct ShapeCase {
    const char* name;
    std::function<bool(CMesh*)> make;
    int vertices;
    int faces;
    // The point a face's outside is measured from (the centre, or the
    // tube's centre line for a torus).
    std::function<Vector3(const Vector3&)> inside;
};

Vector3 Origin(const Vector3&) { return Vector3(); }
// Projects the point onto the circle of radius 2 in the xz plane, which is the ring radius both
// torus cases pass; for example, p = (3, 0, 4) gives r = 5 and returns (1.2, 0, 1.6).
Vector3 TubeCentre(const Vector3& p) {
    const double r = std::sqrt(double(p.x) * p.x + double(p.z) * p.z);
    return Vector3(float(p.x / r * 2), 0, float(p.z / r * 2));
}

TEST(MeshShapes, ShapesFaceOutwardsWithMatchingNormalsAndTextureCoordinates) {
    // Sphere with 16 slices and 8 stacks: 16 vertices at each pole plus 7 inner rings of 17 (the
    // seam repeated), and 16 × 8 × 2 faces less one per slice in each pole row; the torus has (12
    // + 1) × (8 + 1) vertices for 12 × 8 × 2 = 192 faces, and the flat torus gives each of those
    // faces its own 3 corners, so 576.
    const ShapeCase cases[] = {
        {"box", [](CMesh* m) { return MeshShapes::Box(m, Vector3(2, 4, 6), "crate"); }, 24, 12, Origin},
        {"sphere", [](CMesh* m) { return MeshShapes::Sphere(m, 3, 16, 8, "ball"); }, 2 * 16 + 7 * 17, 16 * 8 * 2 - 32, Origin},
        {"torus", [](CMesh* m) { return MeshShapes::Torus(m, 2, 0.5f, 12, 8, false, "ring"); }, 13 * 9, 192, TubeCentre},
        {"flat torus", [](CMesh* m) { return MeshShapes::Torus(m, 2, 0.5f, 12, 8, true, "ring"); }, 576, 192, TubeCentre},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        CMesh* mesh = new CMesh();
        // CalcTangent prints a line for each vertex whose tangent fails, so empty output means
        // every vertex got one.
        testing::internal::CaptureStdout();
        ASSERT_TRUE(c.make(mesh));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "every vertex got a tangent";
        EXPECT_EQ(mesh->GetVertexCount(), c.vertices);
        EXPECT_EQ(mesh->GetFaceCount(), c.faces);
        ASSERT_EQ(mesh->subsets.size(), 1u);
        EXPECT_EQ(int(mesh->subsets[0].count), c.faces);
        EXPECT_EQ(mesh->texCoords[0].size(), mesh->positions.size());
        EXPECT_EQ(mesh->vertexTangents[0].size(), mesh->positions.size());
        for (size_t f = 0; f < mesh->faces.size(); ++f) {
            const MeshFace& face = mesh->faces[f];
            const Vector3 centroid = (mesh->positions[face[0]] + mesh->positions[face[1]] + mesh->positions[face[2]]) / 3.0f;
            const Vector4& plane = mesh->faceRecords[f].plane;
            const Vector3 n(plane.x, plane.y, plane.z);
            // The face's plane normal must point away from the case's inside point, which means
            // the face faces outwards.
            EXPECT_GT(Dot(n, centroid - c.inside(centroid)), 0.0f) << "face " << f;
            // Each corner's vertex normal must lie on the same side as its face's normal.
            for (int k = 0; k < 3; ++k) EXPECT_GT(Dot(n, mesh->normals[face[k]]), 0.0f) << "face " << f;
        }
        mesh->Release();
    }
}

TEST(MeshShapes, BoxSpansItsSize) {
    CMesh* mesh = new CMesh();
    ASSERT_TRUE(MeshShapes::Box(mesh, Vector3(2, 4, 6), ""));
    Vector3 min, max;
    // The box is centred on the origin with half the size on each side, so a size of (2, 4, 6)
    // spans from (-1, -2, -3) to (1, 2, 3).
    EXPECT_EQ(*mesh->Box().GetMin(&min), Vector3(-1, -2, -3));
    EXPECT_EQ(*mesh->Box().GetMax(&max), Vector3(1, 2, 3));
    mesh->Release();
}

TEST(MeshShapes, ShapesTooLargeOrTooSmallAreRefused) {
    CMesh* mesh = new CMesh();
    mesh->name = "kept";
    // By the sphere count above, this sphere would need 800 + 399 × 401 vertices, and the flat
    // torus below would need 200 × 200 × 2 × 3. Both are far past what 16-bit face indices can
    // number. A torus of 2 segments is too small. Each refusal must leave the mesh untouched.
    EXPECT_FALSE(MeshShapes::Sphere(mesh, 1, 400, 400, ""));
    EXPECT_FALSE(MeshShapes::Torus(mesh, 1, 0.2f, 200, 200, true, ""));
    EXPECT_FALSE(MeshShapes::Torus(mesh, 1, 0.2f, 2, 8, false, ""));
    EXPECT_EQ(mesh->GetVertexCount(), 0);
    EXPECT_TRUE(mesh->subsets.empty());
    EXPECT_EQ(mesh->name, "kept");
    mesh->Release();
}

}  // namespace
}  // namespace Vexa
