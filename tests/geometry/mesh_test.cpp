// CMesh operations: bounds, vertex faces and neighbours, normals, tangents
// and their message, lookups, picking, cutting and the reference list.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geometry/mesh.h"
#include "geometry/terrain.h"
#include "support/test_support.h"

namespace Vexa {
namespace {

// A mesh released at the end of the test.
struct MeshHolder {
    // CMesh is reference counted, so it is ended with Release rather than delete.
    CMesh* mesh = new CMesh();
    ~MeshHolder() { mesh->Release(); }
    CMesh* operator->() const { return mesh; }
};

// Unit square in z = 0 as two faces, texture coordinates = x, y.
void MakeSquare(CMesh* mesh) {
    // Both faces wind counter-clockwise seen from +z, so their planes face +z. CalcNormal runs
    // last because it needs the vertex-face lists and the face planes built first.
    mesh->positions = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    mesh->faces = {{{0, 1, 2}}, {{0, 2, 3}}};
    mesh->uvFaces = mesh->faces;
    mesh->texCoords[0] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    mesh->BuildVertexFaces();
    mesh->BuildFacePlanes();
    mesh->CalcNormal();
}

TEST(Mesh, NewMeshIsEmptyWithFiveChannelsAndFlagsZero) {
    MeshHolder m;
    EXPECT_EQ(m->ClassID(), 21);
    EXPECT_EQ(m->flags, 0u);
    EXPECT_EQ(m->texCoords.size(), 5u);
    EXPECT_EQ(m->faceTangents.size(), 5u);
    EXPECT_EQ(m->vertexTangents.size(), 5u);
    // A new mesh starts with flags at 0, unlike a default LMesh record whose flags are all ones.
    // An empty mesh's computed box is the zero point.
    EXPECT_EQ(LMesh().flags, 0xFFFFFFFFu);
    IAABB* box = nullptr;
    EXPECT_TRUE(m->GetAABB(&box, IMesh::Space::Compute));
    Vector3 min, max;
    EXPECT_EQ(*box->GetMin(&min), Vector3());
    EXPECT_EQ(*box->GetMax(&max), Vector3());
}

TEST(Mesh, CopyHoldsTheRecordButNoReferences) {
    MeshHolder m;
    MakeSquare(m.mesh);
    m->AddReference(m.mesh->Copy());  // the list keeps its own reference...
    m->GetReference(0)->Release();    // ...after the creator's is gone
    // The copy holds the positions but none of the reference list, and it starts with one
    // reference, its creator's.
    CMesh* copy = m->Copy();
    EXPECT_EQ(copy->positions, m->positions);
    EXPECT_EQ(copy->GetReferenceCount(), 0);
    EXPECT_EQ(copy->RefCount(), 1);
    copy->Release();
}

TEST(Mesh, BoundsSpanThePositions) {
    MeshHolder m;
    m->positions = {{1, -2, 3}, {-4, 5, 0}, {2, 2, 2}};
    m->CalcAABB();
    Vector3 min, max;
    // Each axis takes its own minimum and maximum: x from -4 to 2, y from -2 to 5, z from 0 to 3.
    EXPECT_EQ(*m->Box().GetMin(&min), Vector3(-4, -2, 0));
    EXPECT_EQ(*m->Box().GetMax(&max), Vector3(2, 5, 3));
}

TEST(Mesh, VertexFacesNeighboursAndAdjacentFaces) {
    MeshHolder m;
    MakeSquare(m.mesh);
    EXPECT_EQ(m->vertexFaces[0], (std::vector<uint16_t>{0, 1}));
    EXPECT_EQ(m->vertexFaces[1], (std::vector<uint16_t>{0}));
    ASSERT_EQ(m->faceRecords.size(), 2u);
    // Face 0's edge 2 (corners 2 and 0) is the diagonal shared with face 1.
    EXPECT_EQ(m->faceRecords[0].neighbours[2], (std::vector<uint16_t>{1}));
    EXPECT_TRUE(m->faceRecords[0].neighbours[0].empty());

    const unsigned short diagonal[2] = {0, 2};
    std::vector<unsigned short> faces;
    EXPECT_TRUE(m->GetEdgeFaces(diagonal, &faces));
    EXPECT_EQ(faces, (std::vector<unsigned short>{0, 1}));

    const unsigned short corners[2] = {2, 0};
    unsigned short other = 99, corner = 99;
    // Face 1 is (0, 2, 3), so its corner off the shared edge is corner 2.
    ASSERT_TRUE(m->FindAdjacentFace(0, corners, &other, &corner));
    EXPECT_EQ(other, 1);
    EXPECT_EQ(corner, 2);  // vertex 3, off the diagonal
    const unsigned short border[2] = {0, 1};
    // Edge 0–1 lies on the square's border, so no other face shares it.
    EXPECT_FALSE(m->FindAdjacentFace(0, border, &other, &corner));

    unsigned short found = 9;
    // Vertex 3 is corner 2 of face 1. Vertex 1 is not in face 1, and face 7 does not exist.
    EXPECT_TRUE(m->FindCorner(1, 3, &found));
    EXPECT_EQ(found, 2);
    EXPECT_FALSE(m->FindCorner(1, 1, &found));
    EXPECT_FALSE(m->FindCorner(7, 0, &found));
}

// Face numbers in the vertex-face and neighbour lists are 16-bit. A mesh
// with more faces (a terrain of inner grid 256 has 130050) lists the faces
// up to 65535 and leaves the later ones out instead of naming some other
// face in their place.
TEST(Mesh, VertexFacesLeaveOutTheFacesPastSixteenBitNumbers) {
    // This is the same 256 inner grid as the stream test: 130050 faces, more than 16-bit numbers
    // can name.
    CTerrain* terrain = new CTerrain();
    LTerrain record;
    record.size = 258;
    record.border = 1;
    record.heights.assign(258 * 258, 0.0f);
    terrain->Set(&record);
    auto* mesh = static_cast<CMesh*>(terrain->GetMesh());
    ASSERT_NE(mesh, nullptr);
    ASSERT_GT(mesh->faces.size(), LMesh::kFaceNumbers);
    mesh->BuildVertexFaces();
    ASSERT_EQ(mesh->vertexFaces.size(), mesh->positions.size());
    EXPECT_EQ(mesh->vertexFaces[0], (std::vector<uint16_t>{0}));
    EXPECT_TRUE(mesh->vertexFaces.back().empty()) << "the last vertex is only in the last face";
    // A wrapped face number (for example, 65536 stored as 0) would list a face that does not
    // contain the vertex, and this count catches that.
    size_t wrong = 0;
    for (size_t v = 0; v < mesh->vertexFaces.size(); ++v)
        for (uint16_t f : mesh->vertexFaces[v]) {
            const MeshFace& face = mesh->faces[f];
            if (face[0] != v && face[1] != v && face[2] != v) ++wrong;
        }
    EXPECT_EQ(wrong, 0u) << "listed faces that do not use the vertex";
    ASSERT_EQ(mesh->faceRecords.size(), mesh->faces.size());
    terrain->Release();
}

TEST(Mesh, NormalsAreTheMeanOfTheFacePlanesAndFlagTwoNegatesThem) {
    MeshHolder m;
    MakeSquare(m.mesh);
    // Face 0 lies in z = 0, so its plane normal is exactly +z.
    EXPECT_EQ(m->faceRecords[0].plane.z, 1.0f);
    EXPECT_EQ(m->normals[0], Vector3(0, 0, 1));
    // Flag kNegateNormals flips every vertex normal on the next CalcNormal.
    m->flags = LMesh::kNegateNormals;
    m->CalcNormal();
    EXPECT_EQ(m->normals[2], Vector3(0, 0, -1));
}

TEST(Mesh, NormalsOfAFoldAreAveragedNotNormalised) {
    MeshHolder m;
    // Two faces at a right angle sharing the edge from vertex 0 to vertex 1.
    m->positions = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 0, 1}};
    m->faces = {{{0, 1, 2}}, {{1, 0, 3}}};
    m->BuildVertexFaces();
    m->BuildFacePlanes();
    m->CalcNormal();
    // The face normals are (0, 0, 1) and (0, 1, 0); their mean is (0, 0.5, 0.5), about 0.707 long,
    // and is left unnormalised.
    EXPECT_NEAR(m->normals[0].y, 0.5f, 1e-6);
    EXPECT_NEAR(m->normals[0].z, 0.5f, 1e-6);
}

TEST(Mesh, TangentsFollowTheTextureUAxis) {
    MeshHolder m;
    MakeSquare(m.mesh);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(m->CalcTangent(0));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    for (const Vector3& t : m->vertexTangents[0]) EXPECT_EQ(t, Vector3(1, 0, 0));
    // faceTangents[0][1] is face 1's tangent in channel 0. u grows along x in both faces.
    EXPECT_EQ(m->faceTangents[0][1], Vector3(1, 0, 0));
    EXPECT_FALSE(m->CalcTangent(1));  // no coordinates in channel 1
}

TEST(Mesh, CollinearTextureCoordinatesGiveZeroTangentsAndOneMessagePerVertex) {
    MeshHolder m;
    MakeSquare(m.mesh);
    // With u equal to v on every vertex, no face can fix a u direction, so every face tangent is
    // zero.
    m->texCoords[0] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}};  // every face collinear
    m->positions.push_back({5, 5, 5});                   // a vertex in no face
    m->BuildVertexFaces();
    testing::internal::CaptureStdout();
    EXPECT_FALSE(m->CalcTangent(0));
    // The messages are printed through stdout and flushed before the capture is read, so that
    // every line is in it.
    fflush(stdout);
    std::string expected;
    for (int v = 0; v < 5; ++v)
        expected += "CMesh::CalcTangent(0) : V[" + std::to_string(v) + "] calculate tangent failed.\n";
    // Vertex 4 is in no face and still gets a message, which makes five in all.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), expected);
    EXPECT_EQ(m->faceTangents[0][0], Vector3());
}

TEST(Mesh, TangentsFacingAwayFromTheNormalAreTurnedIntoItsPlane) {
    MeshHolder m;
    MakeSquare(m.mesh);
    // Normals tilted so that the u axis points against them.
    for (Vector3& n : m->normals) n = Vector3(-1, 0, 1);
    testing::internal::CaptureStdout();
    m->CalcTangent(0);
    testing::internal::GetCapturedStdout();
    const Vector3 t = m->vertexTangents[0][0];
    // The resulting tangent must be perpendicular to that normal and of unit length.
    EXPECT_NEAR(Dot(t, Vector3(-1, 0, 1)), 0.0f, 1e-6);
    EXPECT_NEAR(Length(t), 1.0f, 1e-6);
}

TEST(Mesh, SubsetLookupIncludesTheEndAndTheLaterSubsetWins) {
    MeshHolder m;
    m->subsets = {{"a", 0, 4}, {"b", 4, 2}, {"c", 10, 1}};
    struct Case {
        int face;
        int subset;
        const char* name;
    } cases[] = {{0, 0, "a"}, {3, 0, "a"}, {4, 1, "b"}, {6, 1, "b"}, {7, -1, ""}, {11, 2, "c"}, {-1, -1, ""}};
    for (const Case& c : cases) {
        EXPECT_EQ(m->FindSubsetByFace(c.face), c.subset) << c.face;
        EXPECT_STREQ(m->GetSubsetNameByFace(c.face), c.name) << c.face;
    }
    EXPECT_EQ(m->FindSubset("b"), 1);
    EXPECT_EQ(m->FindSubset("z"), -1);
    EXPECT_EQ(m->FindSubset(nullptr), -1);
}

TEST(Mesh, AddingNearValuesFindsTheExistingOne) {
    MeshHolder m;
    EXPECT_EQ(m->AddVertex({1, 1, 1}, {0, 0, 1}), 0);
    // Vertices match when their summed absolute difference is small. 0.0009 matches, 0.0012 does
    // not, and the match keeps the first vertex's normal.
    EXPECT_EQ(m->AddVertex({1.0003f, 1.0003f, 1.0003f}, {0, 1, 0}), 0);  // L1 0.0009
    EXPECT_EQ(m->AddVertex({1.0004f, 1.0004f, 1.0004f}, {0, 1, 0}), 1);  // L1 0.0012
    EXPECT_EQ(m->normals.size(), 2u);
    EXPECT_EQ(m->AddUV({0.5f, 0.5f}, 2), 0);
    EXPECT_EQ(m->FindUV({0.5005f, 0.5f}, 2), 0);
    EXPECT_EQ(m->FindUV({0.5f, 0.5f}, 0), -1);
    // Channels run from 0 to 4, so channel 5 is refused. Channel 0 holds no coordinates, so
    // nothing is found there.
    EXPECT_EQ(m->AddUV({0.5f, 0.5f}, 5), -1);  // no channel 5
    EXPECT_EQ(m->AddTangent({1, 0, 0}, 0), 0);
    EXPECT_EQ(m->AddTangent({0, 1, 0}, 0), 1);
    EXPECT_EQ(m->AddTangent({1, 0, 0.0005f}, 0), 0);
    EXPECT_EQ(m->FindVertex({9, 9, 9}), -1);
}

TEST(Mesh, PickFindsTheNearestFaceHit) {
    MeshHolder m;
    // Two parallel squares, at z = 0 and z = 2.
    m->positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 2}, {1, 0, 2}, {0, 1, 2}};
    m->faces = {{{0, 1, 2}}, {{3, 4, 5}}};
    Vector3 hit, uvt;
    // Going from z = 5 to z = -5, the square at z = 2 is hit first, (5 - 2) / 10 = 0.3 of the way
    // along. In reverse, the square at z = 0 is hit first.
    EXPECT_EQ(m->Pick(&hit, &uvt, {0.25f, 0.25f, 5}, {0.25f, 0.25f, -5}), 1);
    EXPECT_EQ(hit, Vector3(0.25f, 0.25f, 2));
    EXPECT_NEAR(uvt.z, 0.3f, 1e-6);
    EXPECT_EQ(m->Pick(&hit, &uvt, {0.25f, 0.25f, -5}, {0.25f, 0.25f, 5}), 0);
    // At (0.9, 0.9), x + y > 1 puts the point outside both triangles. The segment ending at z = 3
    // stops before either square.
    EXPECT_EQ(m->Pick(&hit, &uvt, {0.9f, 0.9f, 5}, {0.9f, 0.9f, -5}), -1);  // beside both
    EXPECT_EQ(m->Pick(&hit, &uvt, {0.25f, 0.25f, 5}, {0.25f, 0.25f, 3}), -1);  // short of both
    MeshHolder empty;
    EXPECT_EQ(empty->Pick(nullptr, nullptr, {0, 0, 1}, {0, 0, -1}), -1);
}

TEST(Mesh, CuttingKeepsThePartsInFrontBesideTheirFaceAndMovesSubsets) {
    MeshHolder m;
    MakeSquare(m.mesh);
    m->subsets = {{"left", 0, 1}, {"right", 1, 1}};
    // The plane x = 0.5, front where x > 0.5.
    EXPECT_TRUE(m->CutByPlane(Vector4(1, 0, 0, -0.5f), IMesh::kRemoveCut));
    for (const MeshFace& face : m->faces)
        for (int c = 0; c < 3; ++c) EXPECT_GE(m->positions[face[c]].x, 0.5f - 1e-6f);
    // Each face lost itself and gained its front part; subsets follow.
    ASSERT_EQ(m->subsets.size(), 2u);
    EXPECT_EQ(m->subsets[0].start, 0u);
    EXPECT_EQ(m->subsets[0].start + m->subsets[0].count, m->subsets[1].start);
    EXPECT_EQ(int(m->subsets[1].start + m->subsets[1].count), m->GetFaceCount());
    EXPECT_EQ(m->uvFaces.size(), m->faces.size());
    // New vertices carry texture coordinates that match their positions.
    for (size_t f = 0; f < m->faces.size(); ++f)
        for (int c = 0; c < 3; ++c) {
            const Vector3& p = m->positions[m->faces[f][c]];
            const Vector2& uv = m->texCoords[0][m->uvFaces[f][c]];
            EXPECT_NEAR(uv.x, p.x, 1e-6);
            EXPECT_NEAR(uv.y, p.y, 1e-6);
        }
    // Neighbour lists were rebuilt for the new faces.
    EXPECT_EQ(m->faceRecords.size(), m->faces.size());
}

TEST(Mesh, CuttingWithBothSidesKeepsTheArea) {
    MeshHolder m;
    MakeSquare(m.mesh);
    // kKeepBack also keeps the back parts, so the pieces still cover the unit area.
    EXPECT_TRUE(m->CutByPlane(Vector4(0, 1, 0, -0.25f), IMesh::kRemoveCut | IMesh::kKeepBack));
    double area = 0;
    for (const MeshFace& f : m->faces)
        area += 0.5 * Length(Cross(m->positions[f[1]] - m->positions[f[0]], m->positions[f[2]] - m->positions[f[0]]));
    EXPECT_NEAR(area, 1.0, 1e-5);
    // Nothing crosses z = 5, so CutByPlane reports no change and CutFace makes no faces. Face 99
    // does not exist, so it makes none either.
    EXPECT_FALSE(m->CutByPlane(Vector4(0, 0, 1, -5), IMesh::kRemoveCut));  // nothing straddles
    EXPECT_EQ(m->CutFace(0, Vector4(0, 0, 1, -5), IMesh::kFront), 0);
    EXPECT_EQ(m->CutFace(99, Vector4(1, 0, 0, -0.5f), IMesh::kFront), 0);
}

TEST(Mesh, IntersectCutsTheFacesAnotherMeshCrosses) {
    MeshHolder m, wall;
    MakeSquare(m.mesh);
    // A vertical triangle through x = 0.5 crossing the square.
    wall->positions = {{0.5f, -1, -1}, {0.5f, 3, -1}, {0.5f, -1, 3}};
    wall->faces = {{{0, 1, 2}}};
    EXPECT_TRUE(m->Intersect(*wall.mesh, IMesh::kRemoveCut | IMesh::kKeepBack));
    EXPECT_GT(m->GetFaceCount(), 2);
    for (const MeshFace& face : m->faces) {  // no face crosses x = 0.5 any more
        float lo = 2, hi = -2;
        for (int c = 0; c < 3; ++c) {
            lo = std::min(lo, m->positions[face[c]].x);
            hi = std::max(hi, m->positions[face[c]].x);
        }
        // A 0.001 margin allows for the new vertices lying on x = 0.5 only within float error.
        EXPECT_FALSE(lo < 0.499f && hi > 0.501f);
    }
}

TEST(Mesh, ReferenceListHoldsOneReferencePerEntry) {
    bool ended = false;
    // The tracked object sets ended once its last reference is released.
    auto* object = new TestKit::TrackedObject(&ended);
    {
        MeshHolder m;
        // Each entry adds one reference and AddReference returns the list's size; nullptr is not
        // added. The count of 3 is the creator's reference plus the two entries.
        EXPECT_EQ(m->AddReference(object), 1);
        EXPECT_EQ(m->AddReference(object), 2);
        EXPECT_EQ(m->AddReference(nullptr), 2);
        EXPECT_EQ(object->Count(), 3);
        EXPECT_EQ(m->GetReference(1), object);
        EXPECT_EQ(m->GetReference(2), nullptr);
        // Removing the object drops both entries and both of their references, leaving only the
        // creator's.
        EXPECT_EQ(m->RemoveReference(object), 2);
        EXPECT_EQ(object->Count(), 1);
        m->AddReference(object);
        object->Release();  // the mesh now holds the only reference
        EXPECT_FALSE(ended);
    }
    // Releasing the mesh released its list entry, which was the object's last reference.
    EXPECT_TRUE(ended);
}

}  // namespace
}  // namespace Vexa
