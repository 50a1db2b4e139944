// The mesh file: the exact bytes of the indexed form that Save writes and of
// the plain form that Load reads, the round trip, the channel cap, the table
// of distinct values against a plain search, and loading truncated and
// corrupt files (run under the sanitizers to see that nothing reads out of
// bounds).

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "geometry/chunk_file.h"
#include "geometry/mesh.h"
#include "geometry/terrain.h"
#include "geometry/value_index.h"
#include "support/byte_builder.h"
#include "support/memory_file.h"

namespace Vexa {
namespace {

using TestKit::Bytes;
using TestKit::LoadFromBytes;
using TestKit::MemoryFile;
using TestKit::SavedBytes;

// Two triangles of a unit square in z = 0, one texture channel, one colour
// channel, no subset.
CMesh* SquareMesh() {
    CMesh* mesh = new CMesh();
    mesh->name = "sq";
    mesh->positions = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    mesh->normals = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    mesh->faces = {{{0, 1, 2}}, {{0, 2, 3}}};
    mesh->uvFaces = mesh->faces;
    mesh->texCoords[0] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    mesh->colorFaces = mesh->faces;
    mesh->colors = {{{1, 2, 3, 4}, {1, 2, 3, 4}, {5, 6, 7, 8}, {1, 2, 3, 4}}};
    return mesh;
}


TEST(MeshFile, SaveWritesTheIndexedFormByteForByte) {
    CMesh* mesh = SquareMesh();
    const std::string bytes = SavedBytes(mesh);

    Bytes expected;
    expected.str("sq").u32(LMesh::kIndexed);
    expected.u16(1).u16(0).u16(2).str("");  // the subset Save added
    expected.u16(2).face(0, 1, 2).face(0, 2, 3);
    expected.u16(4).u16(0).u16(1).u16(2).u16(3);  // position indices
    expected.u16(4).u16(0).u16(0).u16(0).u16(0);  // normal indices
    expected.u16(4).v3(0, 0, 0).v3(1, 0, 0).v3(1, 1, 0).v3(0, 1, 0);
    expected.u16(1).v3(0, 0, 1);
    expected.u16(2).face(0, 1, 2).face(0, 2, 3);  // UV faces
    expected.u16(5);                              // channels
    expected.u16(4).u16(0).u16(1).u16(2).u16(3).u16(0).u16(0).u16(4).v2(0, 0).v2(1, 0).v2(1, 1).v2(0, 1).u16(0).u16(0);
    for (int c = 1; c < 5; ++c) expected.u16(0).u16(0).u16(0).u16(0).u16(0).u16(0);
    expected.u16(2).face(0, 1, 2).face(0, 2, 3);  // colour faces
    expected.u16(1).u16(4);
    for (uint8_t b : {1, 2, 3, 4, 1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3, 4}) expected.raw(&b, 1);
    expected.box({0, 0, 0}, {1, 1, 0});

    EXPECT_EQ(bytes, expected.data);
    // Save changed the mesh itself: the subset and the flag stay.
    ASSERT_EQ(mesh->subsets.size(), 1u);
    EXPECT_EQ(mesh->subsets[0].count, 2u);
    EXPECT_EQ(mesh->flags, LMesh::kIndexed);
    mesh->Release();
}

TEST(MeshFile, LoadReadsThePlainFormAndTakesUnsetFlagsAsZero) {
    Bytes plain;
    plain.str("p").u32(0xFFFFFFFFu);
    plain.u16(1).u16(0).u16(1).str("stone");
    plain.u16(1).face(0, 1, 2);
    plain.u16(3).v3(0, 0, 0).v3(2, 0, 0).v3(0, 3, 0);
    plain.u16(3).v3(0, 0, 1).v3(0, 0, 1).v3(0, 0, -1);
    plain.u16(1).face(2, 1, 0);
    plain.u16(1).u16(3).v2(0, 0).v2(1, 0).v2(0, 1).u16(1).v3(1, 0, 0).u16(0);
    plain.u16(0).u16(0);
    plain.box({-1, -1, -1}, {5, 5, 5});

    CMesh* mesh = new CMesh();
    ASSERT_TRUE(LoadFromBytes(mesh, plain.data));
    EXPECT_EQ(mesh->name, "p");
    EXPECT_EQ(mesh->flags, 0u);
    ASSERT_EQ(mesh->subsets.size(), 1u);
    EXPECT_EQ(mesh->subsets[0].name, "stone");
    EXPECT_EQ(mesh->GetFaceCount(), 1);
    EXPECT_EQ(mesh->GetVertexCount(), 3);
    EXPECT_EQ(mesh->positions[1], Vector3(2, 0, 0));
    EXPECT_EQ(mesh->normals[2], Vector3(0, 0, -1));
    EXPECT_EQ(mesh->uvFaces[0][0], 2);
    ASSERT_EQ(mesh->texCoords.size(), 1u);  // lists take the counts read
    EXPECT_EQ(mesh->texCoords[0][2], Vector2(0, 1));
    EXPECT_EQ(mesh->faceTangents[0][0], Vector3(1, 0, 0));
    EXPECT_TRUE(mesh->colors.empty());
    // The box is read as stored, not recomputed.
    Vector3 min;
    EXPECT_EQ(*mesh->Box().GetMin(&min), Vector3(-1, -1, -1));
    mesh->Release();
}

TEST(MeshFile, SavedMeshLoadsBackEqual) {
    CMesh* mesh = SquareMesh();
    mesh->faceTangents[0] = {{1, 0, 0}, {1, 0, 0}};
    mesh->vertexTangents[0] = {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {-0.0f, 1, 0}};
    const std::string bytes = SavedBytes(mesh);
    CMesh* loaded = new CMesh();
    ASSERT_TRUE(LoadFromBytes(loaded, bytes));
    EXPECT_EQ(loaded->name, mesh->name);
    EXPECT_EQ(loaded->flags, LMesh::kIndexed);
    EXPECT_EQ(loaded->positions, mesh->positions);
    EXPECT_EQ(loaded->normals, mesh->normals);
    EXPECT_EQ(loaded->texCoords, mesh->texCoords);
    EXPECT_EQ(loaded->faceTangents, mesh->faceTangents);
    EXPECT_EQ(loaded->vertexTangents, mesh->vertexTangents);
    EXPECT_EQ(loaded->colors.size(), 1u);
    EXPECT_EQ(0, std::memcmp(loaded->colors[0].data(), mesh->colors[0].data(), 16));
    EXPECT_EQ(0, std::memcmp(loaded->faces.data(), mesh->faces.data(), 12));
    EXPECT_EQ(0, std::memcmp(loaded->colorFaces.data(), mesh->colorFaces.data(), 12));
    // Saving what was loaded gives the same bytes again.
    EXPECT_EQ(SavedBytes(loaded), bytes);
    mesh->Release();
    loaded->Release();
}

TEST(MeshFile, SevenChannelsSaveFive) {
    CMesh* mesh = SquareMesh();
    mesh->texCoords.resize(7);
    for (int c = 1; c < 7; ++c) mesh->texCoords[size_t(c)] = {Vector2(float(c), 0)};
    mesh->faceTangents.resize(7);
    mesh->vertexTangents.resize(7);
    CMesh* loaded = new CMesh();
    ASSERT_TRUE(LoadFromBytes(loaded, SavedBytes(mesh)));
    EXPECT_EQ(loaded->texCoords.size(), 5u);
    EXPECT_EQ(loaded->faceTangents.size(), 5u);
    EXPECT_EQ(loaded->vertexTangents.size(), 5u);
    ASSERT_EQ(loaded->texCoords[4].size(), 1u);
    EXPECT_EQ(loaded->texCoords[4][0], Vector2(4, 0));
    EXPECT_EQ(mesh->texCoords.size(), 7u);  // the mesh keeps its own channels
    mesh->Release();
    loaded->Release();
}

// The file's counts, subset starts and subset face counts are 16-bit: a
// mesh past them would come back cut short, so it is not written at all.
// Terrain meshes past an inner grid of 182 are such meshes.
TEST(MeshFile, MeshesPastTheSixteenBitCountsAreRefusedWithoutWriting) {
    auto terrainMesh = [](int n) {
        CTerrain* terrain = new CTerrain();
        LTerrain record;
        record.name = "ground";
        record.size = n;
        record.border = 1;
        record.heights.assign(size_t(n) * size_t(n), 0.0f);
        terrain->Set(&record);
        // An empty mesh stands in when the terrain made none.
        CMesh* mesh = static_cast<CMesh*>(terrain->GetMesh());
        if (mesh != nullptr)
            mesh->AddRef();
        else
            mesh = new CMesh();
        terrain->Release();
        return mesh;
    };
    struct Case {
        const char* what;
        std::function<CMesh*()> make;
        bool saves;
    };
    const Case cases[] = {
        {"positions past the count limit",
         [] {
             CMesh* mesh = new CMesh();
             mesh->positions.resize(LMesh::kMaxCount + 1);
             return mesh;
         },
         false},
        {"a subset starting past 65535",
         [] {
             CMesh* mesh = SquareMesh();
             mesh->subsets = {{"far", 65536, 1}};
             return mesh;
         },
         false},
        {"a subset counting past 65535",
         [] {
             CMesh* mesh = SquareMesh();
             mesh->subsets = {{"long", 0, 65536}};
             return mesh;
         },
         false},
        {"a subset counting to 65535", [] {
             CMesh* mesh = SquareMesh();
             mesh->subsets = {{"long", 0, 65535}};
             return mesh;
         },
         true},
        {"the largest terrain mesh that fits: inner grid 182", [&] { return terrainMesh(184); }, true},
        {"a terrain mesh of inner grid 183", [&] { return terrainMesh(185); }, false},
        {"the largest terrain mesh: inner grid 256", [&] { return terrainMesh(258); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CMesh* mesh = c.make();
        const std::vector<LMeshSubset> subsets = mesh->subsets;
        MemoryFile* file = new MemoryFile();
        EXPECT_EQ(mesh->Save(file), c.saves);
        if (c.saves) {
            CMesh* loaded = new CMesh();
            EXPECT_TRUE(LoadFromBytes(loaded, file->Bytes()));
            ASSERT_EQ(loaded->subsets.size(), subsets.size());
            EXPECT_EQ(loaded->subsets[0].count, subsets[0].count);
            EXPECT_EQ(loaded->faces.size(), mesh->faces.size());
            loaded->Release();
        } else {
            EXPECT_TRUE(file->Bytes().empty());
        }
        file->Release();
        mesh->Release();
    }
}

// The table a search from the start of the table gives: the reference the
// hashed index must match.
template <class T>
void SearchedIndex(const std::vector<T>& values, std::vector<uint16_t>* indices, std::vector<T>* table) {
    indices->clear();
    table->clear();
    for (const T& v : values) {
        size_t i = 0;
        while (i < table->size() && !((*table)[i] == v)) ++i;
        if (i == table->size()) table->push_back(v);
        indices->push_back(uint16_t(i));
    }
}

TEST(MeshFile, HashedTableEqualsTheSearchedTable) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> pick(0, 40);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<Vector3> values;
    for (int i = 0; i < 5000; ++i) {
        const int k = pick(random);
        if (k == 0) values.push_back({nan, 0, 0});
        else if (k == 1) values.push_back({-0.0f, 0, 0});
        else if (k == 2) values.push_back({0.0f, -0.0f, 0});
        else values.push_back({float(k % 7), float(k % 5) * 0.5f, float(k % 3)});
    }
    std::vector<uint16_t> hashed, searched;
    std::vector<Vector3> hashedTable, searchedTable;
    ValueIndex<Vector3>::Build(values.data(), values.size(), &hashed, &hashedTable);
    SearchedIndex(values, &searched, &searchedTable);
    EXPECT_EQ(hashed, searched);
    ASSERT_EQ(hashedTable.size(), searchedTable.size());
    EXPECT_EQ(0, std::memcmp(hashedTable.data(), searchedTable.data(), hashedTable.size() * sizeof(Vector3)));
}

// The saved square with the offsets where each part of the file starts.
struct Fixture {
    std::string bytes;
    std::vector<size_t> boundaries;
};

Fixture SavedSquare() {
    CMesh* mesh = SquareMesh();
    Fixture fixture{SavedBytes(mesh), {}};
    mesh->Release();
    return fixture;
}

TEST(MeshFile, EveryTruncationLoadsEmptyOrWithoutItsBoxAndAnswersFalse) {
    const std::string bytes = SavedSquare().bytes;
    const size_t boxStart = bytes.size() - 88;
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        SCOPED_TRACE(cut);
        CMesh* mesh = new CMesh();
        mesh->positions.resize(9);  // content that a failed load must not keep
        EXPECT_FALSE(LoadFromBytes(mesh, bytes.substr(0, cut)));
        if (cut < boxStart) {
            EXPECT_EQ(mesh->GetVertexCount(), 0);
            EXPECT_EQ(mesh->GetFaceCount(), 0);
            EXPECT_EQ(mesh->texCoords.size(), 5u);
        } else {
            EXPECT_EQ(mesh->GetVertexCount(), 4);  // geometry whole, box from the positions
            Vector3 max;
            EXPECT_EQ(*mesh->Box().GetMax(&max), Vector3(1, 1, 0));
        }
        mesh->Release();
    }
}

// Bytes of a plain-form mesh with one face over three vertices, made with a
// part replaced.
struct Corruption {
    const char* what;
    std::string bytes;
};

std::vector<Corruption> Corruptions() {
    auto head = [](uint32_t flags) { Bytes b; b.str("c").u32(flags).u16(0); return b; };
    std::vector<Corruption> cases;
    {
        Bytes b = head(0);
        b.u16(1).face(0, 1, 3).u16(3).v3(0, 0, 0).v3(1, 0, 0).v3(0, 1, 0).u16(0).u16(0).u16(0).u16(0).u16(0);
        b.box({0, 0, 0}, {1, 1, 0});
        cases.push_back({"face index past the positions", b.data});
    }
    {
        Bytes b = head(0);
        b.u16(60000).face(0, 1, 2);
        cases.push_back({"face count larger than the bytes", b.data});
    }
    {
        Bytes b;
        b.u16(0x8000).data += "xx";
        cases.push_back({"negative name length", b.data});
    }
    {
        Bytes b;
        b.str("c").u32(0).u16(65535).u16(0).u16(1).str("s");
        cases.push_back({"subset count larger than the bytes", b.data});
    }
    {
        Bytes b = head(LMesh::kIndexed);
        b.u16(0).u16(2).u16(0).u16(7).u16(0).u16(1).v3(1, 2, 3).u16(0).u16(0).u16(0).u16(0).u16(0);
        b.box({0, 0, 0}, {0, 0, 0});
        cases.push_back({"position index past its table", b.data});
    }
    {
        Bytes b = head(LMesh::kIndexed);
        b.u16(0).u16(0).u16(0).u16(0).u16(0).u16(0).u16(1);           // one channel
        b.u16(0).u16(0).u16(1).u16(0).u16(0).u16(0).u16(0);            // vertex tangent 0 of no table
        b.u16(0).u16(0).box({0, 0, 0}, {0, 0, 0});
        cases.push_back({"vertex-tangent index past an empty table", b.data});
    }
    {
        Bytes b = head(LMesh::kIndexed);
        b.u16(0).u16(0).u16(0).u16(0).u16(0).u16(65535);
        cases.push_back({"channel count larger than the bytes", b.data});
    }
    {
        Bytes b = head(0);
        b.u16(0).u16(0).u16(0).u16(0).u16(0).u16(0).u16(65535).u16(65535);
        cases.push_back({"colour channels larger than the bytes", b.data});
    }
    return cases;
}

TEST(MeshFile, CorruptFilesLoadEmptyAndAnswerFalse) {
    for (const Corruption& c : Corruptions()) {
        SCOPED_TRACE(c.what);
        CMesh* mesh = new CMesh();
        EXPECT_FALSE(LoadFromBytes(mesh, c.bytes));
        EXPECT_EQ(mesh->GetVertexCount(), 0);
        EXPECT_EQ(mesh->GetFaceCount(), 0);
        EXPECT_TRUE(mesh->subsets.empty());
        mesh->Release();
    }
}

TEST(MeshFile, EveryByteFlippedLoadsWithoutReadingOutOfBounds) {
    const std::string bytes = SavedSquare().bytes;
    for (size_t i = 0; i < bytes.size(); ++i) {
        for (unsigned char flip : {0xFFu, 0x80u, 0x01u}) {
            std::string corrupt = bytes;
            corrupt[i] = char(corrupt[i] ^ flip);
            CMesh* mesh = new CMesh();
            LoadFromBytes(mesh, corrupt);
            // Whatever loaded is safe to use.
            for (const MeshFace& face : mesh->faces)
                for (int c = 0; c < 3; ++c) ASSERT_LT(face[c], mesh->positions.size());
            mesh->BuildVertexFaces();
            mesh->BuildFacePlanes();
            mesh->CalcNormal();
            mesh->Pick(nullptr, nullptr, Vector3(0.5f, 0.5f, 1), Vector3(0.5f, 0.5f, -1));
            mesh->Release();
        }
    }
}

// The index check scans eight and thirty-two indices at a time: the largest
// index must be found in every lane, in the unrolled part and in the tail,
// up to the largest 16-bit value.
TEST(MeshFile, LargestIndexIsFoundWhereverItSits) {
    EXPECT_EQ(LargestIndex(nullptr, 0), 0);
    for (size_t count : {1u, 7u, 8u, 9u, 31u, 32u, 33u, 64u, 100u}) {
        for (size_t at = 0; at < count; ++at) {
            for (uint16_t largest : {uint16_t(1), uint16_t(40000), uint16_t(65535)}) {
                std::vector<uint16_t> indices(count, 0);
                for (size_t i = 0; i < count; ++i) indices[i] = uint16_t(i % 3 == 0 ? largest / 2 : 0);
                indices[at] = largest;
                ASSERT_EQ(LargestIndex(indices.data(), count), largest) << "count " << count << " at " << at;
            }
        }
    }
}

}  // namespace
}  // namespace Vexa
