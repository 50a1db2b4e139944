// Terrain data: the mesh built from a height field (vertices, faces, subset,
// normals), editing blocks of heights in place, edge normals, the terrain
// data file both ways and files that must not load.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "geometry/mesh.h"
#include "geometry/terrain.h"
#include "support/byte_builder.h"
#include "support/memory_file.h"
#include "vexa/class_ids.h"

namespace Vexa {
namespace {

using TestKit::Bytes;
using TestKit::LoadFromBytes;
using TestKit::SavedBytes;

// A terrain released at the end of the test.
struct TerrainHolder {
    // Created with one reference that the destructor gives back, so each test's terrain is
    // released when its scope ends, even when a failed ASSERT returns early.
    CTerrain* terrain = new CTerrain();
    ~TerrainHolder() { terrain->Release(); }
    CTerrain* operator->() const { return terrain; }
    // Casts to CMesh so tests can read the mesh's public vectors; it is null whenever the terrain
    // holds no mesh, so callers check it first.
    CMesh* Mesh() const { return static_cast<CMesh*>(terrain->GetMesh()); }
};

// An n x n record with border 1 whose sample (row, column) is
// height(row, column).
template <class Height>
LTerrain Field(const std::string& name, int n, Height height) {
    LTerrain record;
    record.name = name;
    record.size = n;
    record.border = 1;
    for (int row = 0; row < n; ++row)
        for (int column = 0; column < n; ++column) record.heights.push_back(height(row, column));
    return record;
}

// Heights that differ everywhere, so that every normal depends on its ring.
LTerrain Bumpy(int n) {
    // Example: sample (2, 3) is ((14 + 9) % 5) * 0.5 + 0.1 * 6 = 1.5 + 0.6 = 2.1; the r * c term
    // keeps rows from repeating one pattern.
    return Field("bumpy", n, [](int r, int c) { return float((r * 7 + c * 3) % 5) * 0.5f + 0.1f * float(r * c); });
}

// Normals come from square roots and divisions, so components are compared within 1e-5; the label
// names the failing vertex or call.
void ExpectNear(const Vector3& actual, const Vector3& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-5) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-5) << what;
}

// Positions and normals of two meshes agree vertex by vertex.
void ExpectSameVertices(const CMesh* actual, const CMesh* expected) {
    ASSERT_EQ(actual->positions.size(), expected->positions.size());
    for (size_t i = 0; i < actual->positions.size(); ++i) {
        ExpectNear(actual->positions[i], expected->positions[i], "position " + std::to_string(i));
        ExpectNear(actual->normals[i], expected->normals[i], "normal " + std::to_string(i));
    }
}

// A terrain counts as empty only when every field of its record is cleared and it has no mesh; the
// load tests use this on rejected files.
bool IsEmpty(CTerrain& terrain) {
    const LTerrain& t = *terrain.Handle();
    return t.name.empty() && t.heights.empty() && t.size == 0 && t.border == 0 && terrain.GetMesh() == nullptr;
}

TEST(Terrain, AFourByFourFieldMakesTwoFacesOverTheInnerSamples) {
    TerrainHolder t;
    EXPECT_EQ(t->ClassID(), ClassId::Terrain);
    EXPECT_EQ(t->GetMesh(), nullptr) << "nothing built yet";
    const LTerrain record = Field("hill", 4, [](int r, int c) { return float(r * 4 + c); });
    // Size 4 with border 1 leaves an inner grid M = 4 - 2 = 2 samples wide: 2 x 2 vertices and one
    // cell.
    t->Set(&record);
    EXPECT_STREQ(t->Name(), "hill");

    CMesh* mesh = t.Mesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->name, "hill");
    ASSERT_EQ(mesh->positions.size(), 4u);
    // Vertex (row r, column c) sits at x = c, y = r and takes the height of sample (r + 1, c + 1):
    // vertex 0 reads sample (1, 1) = 1 * 4 + 1 = 5, vertex 2 reads sample (2, 1) = 9.
    EXPECT_EQ(mesh->positions[0], Vector3(0, 0, 5));
    EXPECT_EQ(mesh->positions[1], Vector3(1, 0, 6));
    EXPECT_EQ(mesh->positions[2], Vector3(0, 1, 9));
    EXPECT_EQ(mesh->positions[3], Vector3(1, 1, 10));
    ASSERT_EQ(mesh->faces.size(), 2u);
    // Each cell splits into two triangles, top-left, top-right, bottom-left and then bottom-right,
    // bottom-left, top-right, both turning the same way in the xy plane.
    EXPECT_EQ(std::vector<int>(mesh->faces[0].v, mesh->faces[0].v + 3), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(std::vector<int>(mesh->faces[1].v, mesh->faces[1].v + 3), (std::vector<int>{3, 2, 1}));
    ASSERT_EQ(mesh->subsets.size(), 1u);
    EXPECT_EQ(mesh->subsets[0].name, "hill");
    EXPECT_EQ(mesh->subsets[0].start, 0u);
    EXPECT_EQ(mesh->subsets[0].count, 2u);
}

TEST(Terrain, NormalsFollowTheSlopeOfTheGround) {
    const float s = 1.0f / std::sqrt(2.0f);
    struct Case {
        const char* what;
        float (*height)(int row, int column);
        Vector3 normal;
    };
    // Each height function is a plane, so every vertex's normal is the plane's unit normal: rising
    // 1 per column tilts it to (-1, 0, 1) / sqrt 2, falling 2 per column gives (2, 0, 1) / sqrt 5.
    const Case cases[] = {
        {"flat", [](int, int) { return 3.0f; }, {0, 0, 1}},
        {"rising along x", [](int, int c) { return float(c); }, {-s, 0, s}},
        {"rising along y", [](int r, int) { return float(r); }, {0, -s, s}},
        {"falling along x twice as steep", [](int, int c) { return -2.0f * float(c); },
         Vector3(2, 0, 1) / std::sqrt(5.0f)},
    };
    for (const Case& c : cases) {
        TerrainHolder t;
        // A 6 x 6 field has a 4 x 4 inner grid, samples 1 to 4, so GetNormal(2, 3) below asks for
        // an inner sample.
        const LTerrain record = Field(c.what, 6, c.height);
        t->Set(&record);
        ASSERT_NE(t.Mesh(), nullptr) << c.what;
        for (size_t i = 0; i < t.Mesh()->normals.size(); ++i)
            ExpectNear(t.Mesh()->normals[i], c.normal, std::string(c.what) + ", vertex " + std::to_string(i));
        Vector3 normal(9, 9, 9);
        EXPECT_EQ(t->GetNormal(&normal, 2, 3), &normal);
        ExpectNear(normal, c.normal, std::string(c.what) + ", GetNormal");
    }
}

TEST(Terrain, GetNormalIsZeroOutsideTheInnerGrid) {
    TerrainHolder t;
    Vector3 normal(9, 9, 9);
    EXPECT_EQ(t->GetNormal(&normal, 1, 1), &normal);
    // With no grid, any coordinates overwrite the 9s with the zero vector.
    EXPECT_EQ(normal, Vector3(0, 0, 0)) << "an empty terrain has no inner grid";
    const LTerrain record = Bumpy(5);  // inner samples 1 to 3
    t->Set(&record);
    // Border samples (0 or 4), samples past the grid and the int limits all lie outside the inner
    // range 1 to 3, and each must give zero.
    const int outside[][2] = {{0, 1}, {1, 0}, {4, 2}, {2, 4}, {-1, -1}, {std::numeric_limits<int>::min(), 2},
                              {2, std::numeric_limits<int>::max()}};
    for (const auto& p : outside) {
        normal = Vector3(9, 9, 9);
        t->GetNormal(&normal, p[0], p[1]);
        EXPECT_EQ(normal, Vector3(0, 0, 0)) << p[0] << ", " << p[1];
    }
    // The first argument is the column: with M = 3, sample (x 3, y 1) is vertex (1 - 1) * 3 + (3 -
    // 1) = 2, where reading 3 as the row would give vertex 6.
    t->GetNormal(&normal, 3, 1);
    ExpectNear(normal, t.Mesh()->normals[2], "inner sample (3, 1) is vertex 2");
    EXPECT_EQ(t->GetNormal(nullptr, 2, 2), nullptr);
}

// Writing a block must leave the mesh exactly as a new build from the edited
// record would: the written vertices' heights and the normals of every vertex
// whose ring holds a written sample. Blocks reaching over the grid keep the
// part inside it.
TEST(Terrain, SetHeightsLeavesTheMeshAsARebuildWould) {
    struct Case {
        const char* what;
        int x, y, width, height;
    };
    const Case cases[] = {
        {"one sample", 3, 4, 1, 1},
        {"a block in the middle", 2, 2, 3, 2},
        {"the border samples", 0, 0, 2, 8},
        {"over the far corner", 6, 5, 4, 4},
        {"over the near corner", -2, -3, 4, 5},
        {"the whole grid", 0, 0, 8, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TerrainHolder t;
        const LTerrain record = Bumpy(8);
        t->Set(&record);
        std::vector<float> values;
        // Values differ from sample to sample so a shifted or transposed write would show; value
        // (i, j) of the block sits at i * width + j.
        for (int i = 0; i < c.width * c.height; ++i) values.push_back(10.0f + float(i % 3) - 0.25f * float(i));
        t->SetHeights(c.x, c.y, c.width, c.height, values.data());

        // The same write applied by hand, dropping samples outside the 8 x 8 grid: block (6, 5, 4,
        // 4) keeps only columns 6 to 7 of rows 5 to 7.
        LTerrain expected = record;
        for (int i = 0; i < c.height; ++i)
            for (int j = 0; j < c.width; ++j)
                if (c.x + j >= 0 && c.x + j < 8 && c.y + i >= 0 && c.y + i < 8)
                    expected.heights[size_t((c.y + i) * 8 + c.x + j)] = values[size_t(i * c.width + j)];
        EXPECT_EQ(t->Handle()->heights, expected.heights);
        // A fresh terrain built from the edited heights is the reference for every position and
        // normal.
        TerrainHolder rebuilt;
        rebuilt->Set(&expected);
        ExpectSameVertices(t.Mesh(), rebuilt.Mesh());
    }
}

TEST(Terrain, SetHeightsOfOneSampleTouchesOnlyItsVertexAndItsNeighbours) {
    TerrainHolder t;
    const LTerrain record = Bumpy(8);
    t->Set(&record);
    const std::vector<Vector3> before = t.Mesh()->normals;
    const float value = 20.0f;
    // Sample (x 4, y 3) minus the border of 1 is vertex row 2, column 3, index 2 * 6 + 3 = 15 in
    // the 6 x 6 mesh.
    t->SetHeights(4, 3, 1, 1, &value);  // vertex (row 2, column 3)
    EXPECT_EQ(t.Mesh()->positions[2 * 6 + 3].z, 20.0f);
    for (int r = 0; r < 6; ++r) {
        for (int c = 0; c < 6; ++c) {
            // Every normal in the 3 x 3 ring around that vertex must change and no other may.
            const bool near = std::abs(r - 2) <= 1 && std::abs(c - 3) <= 1;
            EXPECT_EQ(t.Mesh()->normals[size_t(r * 6 + c)] != before[size_t(r * 6 + c)], near) << r << ", " << c;
        }
    }
}

TEST(Terrain, SetHeightsOutsideTheGridOrWithoutValuesWritesNothing) {
    TerrainHolder t;
    const LTerrain record = Bumpy(5);
    t->Set(&record);
    const float values[4] = {7, 7, 7, 7};
    // Blocks past the grid, with zero or negative width or height, or starting at the int limits
    // must all be ignored.
    const int blocks[][4] = {{5, 0, 2, 2}, {0, 5, 2, 2}, {-2, 0, 2, 2}, {0, 0, 0, 2}, {0, 0, 2, -1},
                             {std::numeric_limits<int>::max(), 0, 2, 2}, {0, std::numeric_limits<int>::min(), 2, 2}};
    for (const auto& b : blocks) t->SetHeights(b[0], b[1], b[2], b[3], values);
    // A null value array writes nothing, even for a block inside the grid.
    t->SetHeights(1, 1, 2, 2, nullptr);
    EXPECT_EQ(t->Handle()->heights, record.heights);
    TerrainHolder rebuilt;
    rebuilt->Set(&record);
    ExpectSameVertices(t.Mesh(), rebuilt.Mesh());

    TerrainHolder empty;
    // A terrain with no record ignores edits and stays empty.
    empty->SetHeights(0, 0, 2, 2, values);
    EXPECT_TRUE(IsEmpty(*empty.terrain));
}

// A mesh built from another record is not this record's grid: edits change
// the heights but leave that mesh alone.
TEST(Terrain, EditsLeaveAMeshOfAnotherGridAlone) {
    TerrainHolder t;
    const LTerrain big = Bumpy(8), small = Bumpy(4);
    t->Set(&big);
    // Build makes the mesh from the record it is given without keeping that record, so the held
    // heights stay 8 x 8 while the mesh is the 2 x 2 grid of the 4 x 4 record.
    t->Build(&small);
    const std::vector<Vector3> positions = t.Mesh()->positions, normals = t.Mesh()->normals;
    const float value = 5.0f;
    // Sample (6, 6) lies in the held record but has no vertex in this mesh; the edit and the edge
    // update must leave the mesh untouched.
    t->SetHeights(6, 6, 1, 1, &value);
    t->UpdateEdgeNormals();
    EXPECT_EQ(t->Handle()->heights[6 * 8 + 6], 5.0f);
    EXPECT_EQ(t.Mesh()->positions, positions);
    EXPECT_EQ(t.Mesh()->normals, normals);
}

TEST(Terrain, UpdateEdgeNormalsRecomputesTwoRowsAlongEachEdge) {
    TerrainHolder t;
    const LTerrain record = Bumpy(8);  // M = 6: vertices 2 and 3 of both axes are inner
    t->Set(&record);
    const std::vector<Vector3> built = t.Mesh()->normals;
    // Zeroing every normal shows which ones UpdateEdgeNormals writes: those it recomputes come
    // back as built, the rest stay zero.
    for (Vector3& n : t.Mesh()->normals) n = Vector3(0, 0, 0);
    t->UpdateEdgeNormals();
    for (int r = 0; r < 6; ++r) {
        for (int c = 0; c < 6; ++c) {
            const size_t i = size_t(r * 6 + c);
            // With M = 6, rows and columns 0, 1, 4 and 5 lie within two of an edge; only the 2 x 2
            // block at rows and columns 2 and 3 is left alone.
            const bool edge = r < 2 || c < 2 || r >= 4 || c >= 4;
            if (edge) ExpectNear(t.Mesh()->normals[i], built[i], "edge vertex " + std::to_string(i));
            else EXPECT_EQ(t.Mesh()->normals[i], Vector3(0, 0, 0)) << "inner vertex " << i;
        }
    }
}

TEST(Terrain, SetCopiesTheWholeRecordAndNullChangesNothing) {
    TerrainHolder t;
    LTerrain record = Bumpy(4);
    // The extra bytes travel with the copy though the data file leaves them out.
    record.extra = {1, 2, 3};
    t->Set(&record);
    const LTerrain& kept = *t->Handle();
    EXPECT_EQ(kept.name, "bumpy");
    EXPECT_EQ(kept.heights, record.heights);
    EXPECT_EQ(kept.extra, record.extra);
    EXPECT_EQ(kept.size, 4);
    EXPECT_EQ(kept.border, 1);
    IMesh* mesh = t->GetMesh();
    // Both calls ignore a null record: the mesh pointer and heights stay as they were.
    t->Set(nullptr);
    t->Build(nullptr);
    EXPECT_EQ(t->GetMesh(), mesh);
    EXPECT_EQ(t->Handle()->heights, record.heights);
    t->Set(t->Handle());
    EXPECT_NE(t->GetMesh(), nullptr) << "a terrain rebuilds from its own record";
}

// Only records whose every vertex reads samples inside the grid and whose
// vertices fit 16-bit indices (M up to 256) make a mesh; any other drops
// the mesh.
TEST(Terrain, OnlySoundRecordsMakeAMesh) {
    struct Case {
        const char* what;
        int size, border;
        size_t samples;
        bool builds;
    };
    // M = size - 2 * border: 258 with border 1 gives M = 256 and 65536 vertices, the most 16-bit
    // indices reach, while 259 gives 257 x 257 = 66049.
    const Case cases[] = {
        {"the smallest grid", 3, 1, 9, true},
        {"a wider border", 9, 3, 81, true},
        {"an inner grid past what a mesh file holds", 186, 1, 186 * 186, true},
        {"the largest inner grid", 258, 1, 258 * 258, true},
        {"an inner grid past the largest", 259, 1, 259 * 259, false},
        {"no border: the edge vertices would read past the grid", 4, 0, 16, false},
        {"a border that leaves no inner grid", 4, 2, 16, false},
        {"a negative border", 4, -1, 16, false},
        {"fewer samples than the size says", 4, 1, 15, false},
        {"a negative size", -4, 1, 16, false},
    };
    for (const Case& c : cases) {
        TerrainHolder t;
        const LTerrain good = Bumpy(4);
        // A good mesh exists first, so each rejected record must also drop it rather than leave it
        // in place.
        t->Set(&good);
        LTerrain record;
        record.size = c.size;
        record.border = c.border;
        record.heights.assign(c.samples, 1.0f);
        t->Set(&record);
        EXPECT_EQ(t->GetMesh() != nullptr, c.builds) << c.what;
        Vector3 normal(9, 9, 9);
        // Every sound record here is flat at height 1, so the normal at the first inner sample
        // (border, border) points straight up; a rejected record gives zero.
        t->GetNormal(&normal, c.border, c.border);
        EXPECT_EQ(normal, c.builds ? Vector3(0, 0, 1) : Vector3(0, 0, 0)) << c.what;
        if (c.builds) {
            const int m = c.size - 2 * c.border;
            // Two faces per cell over (M - 1)^2 cells: size 9 with border 3 gives M = 3 and 8
            // faces, while the smallest grid, M = 1, has none.
            EXPECT_EQ(t.Mesh()->subsets[0].count, uint32_t(2 * (m - 1) * (m - 1))) << c.what;
            EXPECT_EQ(t.Mesh()->GetFaceCount(), 2 * (m - 1) * (m - 1)) << c.what;
        }
    }
}

// The largest inner grid, M = 256: its 65536 vertices are all that 16-bit
// indices reach, and its 2 x 255^2 = 130050 faces, more than 16 bits count,
// lie in its one subset. Edits and picks reach the far corner, whose faces
// come after face 65535.
TEST(Terrain, TheLargestInnerGridMakesOneSubsetOverAllItsFaces) {
    TerrainHolder t;
    const LTerrain record = Field("wide", 258, [](int r, int c) { return float((r + 2 * c) % 7); });
    t->Set(&record);
    CMesh* mesh = t.Mesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetVertexCount(), 65536);
    EXPECT_EQ(mesh->normals.size(), 65536u);
    ASSERT_EQ(mesh->GetFaceCount(), 130050);
    ASSERT_EQ(mesh->subsets.size(), 1u);
    EXPECT_EQ(mesh->subsets[0].name, "wide");
    EXPECT_EQ(mesh->subsets[0].start, 0u);
    EXPECT_EQ(mesh->subsets[0].count, 130050u);
    // Indices are read as 16-bit values; the largest must be 65535, the last vertex, 256 * 256 -
    // 1.
    uint16_t largest = 0;
    for (const MeshFace& face : mesh->faces)
        for (int c = 0; c < 3; ++c) largest = std::max(largest, face[c]);
    EXPECT_EQ(largest, 65535) << "the last vertex is used, and no index wraps";
    // The second triangle of the last cell: bottom-right 255 * 256 + 255, bottom-left 255 * 256 +
    // 254, top-right 254 * 256 + 255.
    EXPECT_EQ(std::vector<int>(mesh->faces.back().v, mesh->faces.back().v + 3),
              (std::vector<int>{255 * 256 + 255, 255 * 256 + 254, 254 * 256 + 255}));
    // Vertex row and column 255 reads sample (256, 256), index 256 * 258 + 256 in the 258-wide
    // record.
    EXPECT_EQ(mesh->positions.back(), Vector3(255, 255, record.heights[256 * 258 + 256]));

    const float value = 50.0f;
    t->SetHeights(256, 256, 1, 1, &value);
    EXPECT_EQ(mesh->positions.back().z, 50.0f) << "the far corner follows its sample";

    Vector3 hit;
    // The vertical ray at (254.75, 254.75) crosses the last cell, whose faces are 130048 and
    // 130049; such a face must still map to subset 0.
    const int face = mesh->Pick(&hit, nullptr, Vector3(254.75f, 254.75f, 100), Vector3(254.75f, 254.75f, -100));
    EXPECT_GT(face, 65535);
    EXPECT_EQ(mesh->FindSubsetByFace(face), 0);
    EXPECT_STREQ(mesh->GetSubsetNameByFace(face), "wide");
}

// Layout: a 16-bit length and the name's characters, size and border as 32-bit values, then size *
// size floats row by row; "dune" takes 2 + 4 bytes and the 9 heights 36.
std::string SmallFieldBytes() {
    Bytes b;
    b.str("dune").u32(3).u32(1);
    for (int i = 0; i < 9; ++i) b.f(float(i) * 0.5f);
    return b.data;
}

TEST(TerrainFile, SaveWritesTheLayoutByteForByteAndLoadReadsItBack) {
    TerrainHolder t;
    const LTerrain record = Field("dune", 3, [](int r, int c) { return float(r * 3 + c) * 0.5f; });
    t->Set(&record);
    const std::string bytes = SavedBytes(t.terrain);
    EXPECT_EQ(bytes.size(), 2u + 4u + 4u + 4u + 36u);
    EXPECT_EQ(bytes, SmallFieldBytes());

    TerrainHolder loaded;
    // Set before loading to show the load leaves it as it was.
    loaded->Handle()->extra = {9};
    ASSERT_TRUE(LoadFromBytes(loaded.terrain, bytes));
    EXPECT_STREQ(loaded->Name(), "dune");
    EXPECT_EQ(loaded->Handle()->size, 3);
    EXPECT_EQ(loaded->Handle()->border, 1);
    EXPECT_EQ(loaded->Handle()->heights, record.heights);
    EXPECT_EQ(loaded->Handle()->extra, std::vector<unsigned char>{9}) << "extra bytes are not in the file";
    ASSERT_NE(loaded.Mesh(), nullptr) << "loading builds the mesh";
    // A 3 x 3 record with border 1 has one inner sample, so the mesh is one vertex at sample (1,
    // 1)'s height, 4 * 0.5 = 2.
    EXPECT_EQ(loaded.Mesh()->positions, std::vector<Vector3>{Vector3(0, 0, 2.0f)});
}

// The data file has no 16-bit counts: every grid up to the largest loads,
// heights and mesh, and saves back byte for byte.
TEST(TerrainFile, EveryInnerGridUpToTheLargestLoadsAndSavesBack) {
    // Size and border sit in 32-bit fields; 258 x 258 heights take 266256 bytes.
    for (int n : {186, 258}) {
        SCOPED_TRACE(n);
        Bytes b;
        b.str("plain").u32(uint32_t(n)).u32(1);
        std::vector<float> heights;
        for (int i = 0; i < n * n; ++i) heights.push_back(float(i % 11) - 0.25f * float(i % 3));
        for (float h : heights) b.f(h);
        TerrainHolder t;
        ASSERT_TRUE(LoadFromBytes(t.terrain, b.data));
        EXPECT_EQ(t->Handle()->size, n);
        EXPECT_EQ(t->Handle()->heights, heights);
        ASSERT_NE(t.Mesh(), nullptr);
        EXPECT_EQ(t.Mesh()->positions.size(), size_t(n - 2) * size_t(n - 2));
        // Saving the loaded terrain must give back the input exactly, every height bit for bit.
        EXPECT_EQ(SavedBytes(t.terrain), b.data);
    }
}

TEST(TerrainFile, RecordsThatCannotMakeAMeshAreNotSaved) {
    TerrainHolder empty;
    TestKit::MemoryFile* file = new TestKit::MemoryFile();
    // An empty record cannot make a mesh, so saving fails; a null file fails as well.
    EXPECT_FALSE(empty->Save(file));
    EXPECT_FALSE(empty->Save(nullptr));
    TerrainHolder t;
    const LTerrain record = Bumpy(4);
    t->Set(&record);
    // 15 samples for a size of 4 cannot make a mesh; Save must refuse it and write nothing.
    t->Handle()->heights.pop_back();
    EXPECT_FALSE(t->Save(file));
    EXPECT_TRUE(file->Bytes().empty());
    file->Release();
}

TEST(TerrainFile, TruncatedAndCorruptFilesLoadEmptyAndAnswerFalse) {
    // A one-character name, then size and border stored in their 32-bit form, so -3 is written as
    // 0xFFFFFFFD.
    auto header = [](int32_t size, int32_t border) { return Bytes().str("x").u32(uint32_t(size)).u32(uint32_t(border)); };
    TerrainHolder t;
    // Each bad file must load as false and leave the terrain as IsEmpty defines. Size 0x7FFFFFFF
    // with border 0x3FFFFFFF gives M = 0x7FFFFFFF - 0x7FFFFFFE = 1, which passes the border rule,
    // so only its size squared, past 32 bits, marks it bad; 100000 with border 49999 gives M = 2
    // but names 10^10 samples against two floats.
    TestKit::ExpectBadBytesLoadEmpty(
        t.terrain, SmallFieldBytes(),
        {
            {"a size whose square overflows 32 bits", header(0x7FFFFFFF, 0x3FFFFFFF).f(1).data},
            {"a size far past the bytes", header(100000, 49999).f(1).f(2).data},
            {"a border too big for the size", header(3, 2).raw(std::string(36, '\0').data(), 36).data},
            {"no border", header(3, 0).raw(std::string(36, '\0').data(), 36).data},
            {"a negative size", header(-3, 1).data},
            {"an inner grid past the largest", header(259, 1).raw(std::string(259 * 259 * 4, '\0').data(), 259 * 259 * 4).data},
            {"negative string length", Bytes().u16(0x8000).data + "xx"},
        },
        [](CTerrain& loaded) { return IsEmpty(loaded); });
}

}  // namespace
}  // namespace Vexa
