// From OBJ models to the engine's mesh: polygon fans, faces regrouped into
// one contiguous subset per material, one vertex per distinct corner, normals
// made up where the model has none, material documents with file names of
// their own, the mesh file's 16-bit limits, and the files written, read back
// through the engine and the vexa_obj tool itself.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/core.h"
#include "geometry/mesh.h"
#include "io/file.h"
#include "io/xml_helper.h"
#include "obj_mesh.h"
#include "obj_reader.h"
#include "support/memory_file.h"
#include "support/test_support.h"
#include "vexa/class_ids.h"
#include "vexa/factory_manager.h"
#include "vexa/xml.h"

namespace Vexa::Tools {
namespace {

using TestKit::ReadFile;
using TestKit::WriteFile;

// Reads obj with mtl as its only library and builds it with the file prefix
// "m_" and the subset prefix "mats/".
std::string Build(const std::string& obj, const std::string& mtl, ObjMesh* out) {
    // Turns obj and mtl text into a mesh with fixed options; an empty string means success.
    ObjModel model;
    MtlLibrary library;
    std::string error = ParseObj(obj, &model);
    // The library is parsed only when the model parsed, so the first error found is the one
    // reported.
    if (error.empty()) error = ParseMtl(mtl, &library);
    if (!error.empty()) return "reading: " + error;
    ObjMeshOptions options;
    options.name = "m";
    options.filePrefix = "m_";
    options.subsetPrefix = "mats/";
    return BuildObjMesh(model, library, options, out);
}

// A face as the 1-based numbers of the model positions at its corners.
std::string FaceText(const CMesh& mesh, std::size_t face, const std::vector<Vector3>& positions) {
    // Vertices are split per distinct corner, so each mesh vertex is mapped back to a model
    // position by exact coordinate match; the last match wins, and 0 means none matched.
    std::string text;
    for (int c = 0; c < 3; ++c) {
        const Vector3& p = mesh.positions[mesh.faces[face][c]];
        std::size_t number = 0;
        for (std::size_t i = 0; i < positions.size(); ++i)
            if (p.x == positions[i].x && p.y == positions[i].y && p.z == positions[i].z) number = i + 1;
        text += (c > 0 ? " " : "") + std::to_string(number);
    }
    return text;
}

void ExpectVector(const Vector3& actual, const Vector3& expected, const std::string& what) {
    // 1e-5 allows for rounding in normalisation and normal averaging.
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
}

TEST(ObjMesh, PolygonsBecomeFansAndEveryMaterialOneContiguousSubset) {
    const std::vector<Vector3> positions = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}};
    const std::string obj =
        "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 2 0 0\nv 2 1 0\n"
        "f 4 5 6\n"
        "usemtl A\nf 1 2 3 4\n"
        "usemtl B\nf 1 2 5\n"
        "usemtl A\nf 2 5 6 3\n";
    ObjMesh built;
    ASSERT_EQ(Build(obj, "", &built), "");
    const CMesh& mesh = *built.mesh;
    EXPECT_EQ(mesh.name, "m");
    EXPECT_EQ(mesh.flags, LMesh::kStatic);
    std::vector<std::string> faces;
    for (std::size_t f = 0; f < mesh.faces.size(); ++f) faces.push_back(FaceText(mesh, f, positions));
    // The quad 1 2 3 4 fans to 1 2 3 and 1 3 4, and 2 5 6 3 fans to 2 5 6 and 2 6 3; both of A's
    // polygons move ahead of B's face, so A stays contiguous.
    EXPECT_EQ(faces, (std::vector<std::string>{"4 5 6", "1 2 3", "1 3 4", "2 5 6", "2 6 3", "1 2 5"}));
    ASSERT_EQ(mesh.subsets.size(), 3u);
    const struct {
        const char* name;
        int start, count;
    } subsets[] = {{"mats/m_default.xml", 0, 1}, {"mats/m_A.xml", 1, 4}, {"mats/m_B.xml", 5, 1}};
    for (std::size_t s = 0; s < 3; ++s) {
        EXPECT_EQ(mesh.subsets[s].name, subsets[s].name);
        EXPECT_EQ(mesh.subsets[s].start, subsets[s].start) << subsets[s].name;
        EXPECT_EQ(mesh.subsets[s].count, subsets[s].count) << subsets[s].name;
    }
    ASSERT_EQ(built.materials.size(), 3u);
    // Material file names lack the subset prefix "mats/" that subset names carry.
    EXPECT_EQ(built.materials[1].fileName, "m_A.xml");
    EXPECT_EQ(built.materials[2].description.name, "B");
}

TEST(ObjMesh, EveryDistinctCornerIsOneVertexWithTheEnginesTextureOrientation) {
    const std::string obj =
        "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\n"
        "vt 0.25 0.75\nvt 1 0\n"
        "vn 0 0 2\nvn 0 3 0\n"
        "f 1/1/1 2/1/1 3/1/1\n"
        "f 2/1/1 4/2/2 3/2/1\n";
    ObjMesh built;
    ASSERT_EQ(Build(obj, "", &built), "");
    const CMesh& mesh = *built.mesh;
    // Corners 1/1/1, 2/1/1, 3/1/1, 4/2/2 and 3/2/1 give vertices 0 to 4; the second 2/1/1 reuses
    // vertex 1.
    ASSERT_EQ(mesh.positions.size(), 5u) << "3/1/1 and 3/2/1 differ, 2/1/1 is shared";
    ASSERT_EQ(mesh.faces.size(), 2u);
    EXPECT_EQ(std::vector<uint16_t>(mesh.faces[0].v, mesh.faces[0].v + 3), (std::vector<uint16_t>{0, 1, 2}));
    EXPECT_EQ(std::vector<uint16_t>(mesh.faces[1].v, mesh.faces[1].v + 3), (std::vector<uint16_t>{1, 3, 4}));
    ASSERT_EQ(mesh.uvFaces.size(), 2u);
    for (std::size_t f = 0; f < 2; ++f)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(mesh.uvFaces[f][c], mesh.faces[f][c]) << "static streams index both alike";
    ASSERT_EQ(mesh.texCoords[0].size(), 5u);
    EXPECT_FLOAT_EQ(mesh.texCoords[0][0].x, 0.25f);
    // The stored v is 1 minus the file's v: 0.75 becomes 0.25, and vt 1 0 gives y 1 for vertex 3.
    EXPECT_FLOAT_EQ(mesh.texCoords[0][0].y, 0.25f) << "v runs down the image";
    EXPECT_FLOAT_EQ(mesh.texCoords[0][3].y, 1.0f);
    // vn 0 0 2 becomes 0 0 1 and vn 0 3 0 becomes 0 1 0.
    ExpectVector(mesh.normals[0], {0, 0, 1}, "given normals are made unit");
    ExpectVector(mesh.normals[3], {0, 1, 0}, "second normal");
    ExpectVector(mesh.normals[4], {0, 0, 1}, "3/2/1 has normal 1");
}

TEST(ObjMesh, MissingNormalsAverageTheFacesAroundThePositionAcrossTextureSeams) {
    // Two faces at a right angle sharing the edge of positions 1 and 2, each
    // with texture coordinates of its own, so that the shared positions are
    // two vertices each; position 4 has a normal of its own.
    const std::string obj =
        "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\n"
        "vt 0 0\nvt 1 1\nvn 1 0 0\n"
        "f 1/1 2/1 3/1\n"
        "f 1/2 4/2/1 2/2\n";
    ObjMesh built;
    ASSERT_EQ(Build(obj, "", &built), "");
    const CMesh& mesh = *built.mesh;
    ASSERT_EQ(mesh.positions.size(), 6u);
    // Face 1 has normal 0 0 1 and face 2 (positions 1, 4, 2) has normal 0 1 0; positions 1 and 2
    // lie on both faces, so their sum 0 1 1 normalises to 0, half, half, even on the vertices
    // split by texture coordinates.
    const float half = std::sqrt(0.5f);
    const std::vector<Vector3> expected = {{0, half, half}, {0, half, half}, {0, 0, 1},
                                           {0, half, half}, {1, 0, 0},       {0, half, half}};
    for (std::size_t v = 0; v < expected.size(); ++v) ExpectVector(mesh.normals[v], expected[v], "vertex " + std::to_string(v));
}

TEST(ObjMesh, TextureCoordinatesAreGivenToAllVerticesOrToNone) {
    const std::string positions = "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\n";
    ObjMesh none;
    ASSERT_EQ(Build(positions + "f 1 2 3\nf 2 4 3\n", "", &none), "");
    // With no vt in the model, neither the coordinate stream nor the texture faces are made.
    EXPECT_TRUE(none.mesh->texCoords[0].empty());
    EXPECT_TRUE(none.mesh->uvFaces.empty());

    ObjMesh some;
    ASSERT_EQ(Build(positions + "vt 0.5 0.5\nf 1/1 2/1 3/1\nf 2 4 3\n", "", &some), "");
    ASSERT_EQ(some.mesh->texCoords[0].size(), some.mesh->positions.size());
    EXPECT_EQ(some.mesh->uvFaces.size(), 2u);
    // Face 1 corner 1 is position 4, which only the bare face uses; corners without vt read back
    // as 0, 0.
    const Vector2& bare = some.mesh->texCoords[0][some.mesh->faces[1][1]];
    EXPECT_EQ(bare.x, 0.0f);
    EXPECT_EQ(bare.y, 0.0f);
}

TEST(ObjMesh, TrianglesWithTwoCornersOnOnePositionAreDropped) {
    const std::string positions = "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\n";
    ObjMesh built;
    // The fan of 1 2 3 1 4 gives 1 2 3, 1 3 1 and 1 1 4; the last two repeat position 1, and B's 1
    // 1 2 does too, so 3 are dropped.
    ASSERT_EQ(Build(positions + "usemtl A\nf 1 2 3 1 4\nusemtl B\nf 1 1 2\n", "newmtl A\nnewmtl B\n", &built), "");
    EXPECT_EQ(built.mesh->faces.size(), 1u);
    EXPECT_EQ(built.droppedTriangles, 3);
    EXPECT_EQ(built.notes, std::vector<std::string>{"3 triangles with two corners on one position were dropped"});
    ASSERT_EQ(built.mesh->subsets.size(), 1u) << "B has nothing left to draw";
    EXPECT_EQ(built.mesh->subsets[0].name, "mats/m_A.xml");

    ObjMesh nothing;
    // Here every face is degenerate, so building fails and no mesh is left.
    EXPECT_EQ(Build(positions + "f 1 1 2\n", "", &nothing), "the model has no faces with three different corners");
    EXPECT_EQ(nothing.mesh, nullptr);
    // A line element is not a face, so the model counts as having none.
    EXPECT_EQ(Build(positions + "l 1 2\n", "", &nothing), "the model has no faces");
}

TEST(ObjMesh, MaterialsBecomeDocumentsWithFileNamesOfTheirOwn) {
    const std::string mtl =
        "newmtl Skin\nKd 0.8 0.7 0.6\nKa 0.1 0.2 0.3\nKs 0 0 0\nNs 400\nd 0.5\nmap_Kd tex/skin.png\n"
        "newmtl a b\nnewmtl a_b\nnewmtl A\nnewmtl a\nnewmtl\nnewmtl Terraind\xE6k\nnewmtl Skin\nKd 0 0 0\n";
    std::string obj = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
    for (const char* name : {"Skin", "a b", "a_b", "A", "a", "", "Terraind\xE6k", "Ghost"})
        obj += std::string("usemtl ") + name + "\nf 1 2 3\n";
    ObjMesh built;
    ASSERT_EQ(Build(obj, mtl, &built), "");
    const struct {
        const char* fileName;
        const char* name;
    } expected[] = {
        {"m_default.xml", "default"}, {"m_Skin.xml", "Skin"},  {"m_a_b.xml", "a b"},
        {"m_a_b_2.xml", "a_b"},       {"m_A.xml", "A"},        {"m_a_2.xml", "a"},
        {"m_unnamed.xml", ""},        {"m_Terraind_k.xml", "Terraind\xC3\xA6k"}, {"m_Ghost.xml", "Ghost"},
    };
    ASSERT_EQ(built.materials.size(), std::size(expected));
    ASSERT_EQ(built.mesh->subsets.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(built.materials[i].fileName, expected[i].fileName);
        EXPECT_EQ(built.materials[i].description.name, expected[i].name) << expected[i].fileName;
        EXPECT_EQ(built.mesh->subsets[i].name, std::string("mats/") + expected[i].fileName);
    }
    const MaterialDescription& skin = built.materials[1].description;
    // The library defines Skin twice; the first definition is the one kept.
    EXPECT_FLOAT_EQ(skin.diffuse.x, 0.8f) << "the first Skin of the library";
    EXPECT_FLOAT_EQ(skin.diffuse.z, 0.6f);
    // The d value 0.5 becomes the alpha of the diffuse colour.
    EXPECT_FLOAT_EQ(skin.diffuse.w, 0.5f);
    EXPECT_FLOAT_EQ(skin.ambient.y, 0.2f);
    EXPECT_FLOAT_EQ(skin.specular.x, 0.0f);
    // Ns 400 is stored as 128.
    EXPECT_FLOAT_EQ(skin.shininess, 128.0f);
    EXPECT_EQ(skin.maps[0].file, "tex/skin.png");
    EXPECT_EQ(skin.maps[0].channel, 0) << "the diffuse stage samples channel 0";
    const MaterialDescription& ghost = built.materials[8].description;
    // Ghost is missing from the library, so it is white, has no map and gets a note.
    EXPECT_FLOAT_EQ(ghost.diffuse.y, 1.0f);
    EXPECT_TRUE(ghost.maps[0].file.empty());
    EXPECT_EQ(built.notes, std::vector<std::string>{"material \"Ghost\" is not in the material libraries: it is white"});
}

TEST(ObjMesh, MaterialsBeyondWhatANodeDrawsAreNoted) {
    std::string obj = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
    // 261 distinct materials give 261 one-face subsets.
    for (int m = 0; m < 261; ++m) obj += "usemtl m" + std::to_string(m) + "\nf 1 2 3\n";
    ObjMesh built;
    ASSERT_EQ(Build(obj, "", &built), "");
    EXPECT_EQ(built.mesh->subsets.size(), 261u);
    ASSERT_FALSE(built.notes.empty());
    // The note comes last, and the mesh is still built with all 261 subsets.
    EXPECT_EQ(built.notes.back(), "the model has 261 materials; mesh nodes draw the first 260");
}

// A model of separate triangles over their own positions (distinct corners),
// or of one triangle repeated.
ObjModel Triangles(std::size_t count, bool distinct) {
    ObjModel model;
    // Distinct triangles get three positions each, with coordinates (i % 3, i / 3), so no two
    // corners match; otherwise all triangles share positions 0 to 2 and the vertex count stays at
    // 3.
    const std::size_t positions = distinct ? count * 3 : 3;
    for (std::size_t i = 0; i < positions; ++i) model.positions.emplace_back(float(i % 3), float(i / 3), 0.0f);
    for (std::size_t t = 0; t < count; ++t) {
        ObjPolygon polygon;
        polygon.firstCorner = model.corners.size();
        polygon.cornerCount = 3;
        for (int c = 0; c < 3; ++c) {
            ObjCorner corner;
            corner.position = int(distinct ? t * 3 + std::size_t(c) : std::size_t(c));
            model.corners.push_back(corner);
        }
        model.polygons.push_back(polygon);
    }
    return model;
}

TEST(ObjMesh, ModelsBeyondTheMeshFileLimitsAreRefused) {
    // 21845 triangles of 3 distinct corners make 3 × 21845 = 65535 vertices, exactly the limit.
    ObjModel overVertices = Triangles(21845, true);  // 65535 vertices
    // The extra triangle reuses positions 0 and 1 but adds a new position, so it adds exactly one
    // vertex, making 65536.
    overVertices.positions.emplace_back(9.0f, 9.0f, 9.0f);
    overVertices.polygons.push_back({overVertices.corners.size(), 3, -1});
    overVertices.corners.push_back({0, -1, -1});
    overVertices.corners.push_back({1, -1, -1});
    overVertices.corners.push_back({int(overVertices.positions.size()) - 1, -1, -1});
    const struct {
        const char* name;
        ObjModel model;
        const char* message;
    } cases[] = {
        {"65535 vertices", Triangles(21845, true), ""},
        {"65536 vertices", overVertices,
         "the model needs 65536 vertices (distinct combinations of position, texture coordinate and normal); a mesh "
         "holds at most 65535"},
        {"65535 triangles", Triangles(65535, false), ""},
        {"65536 triangles", Triangles(65536, false), "the model has 65536 triangles; a mesh holds at most 65535"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ObjMesh built;
        // Default options and an empty library are used; the expected messages show that the
        // limits are checked even then.
        ASSERT_EQ(BuildObjMesh(c.model, MtlLibrary(), ObjMeshOptions(), &built), c.message);
        if (built.mesh == nullptr) continue;
        // What fits is written and read back whole.
        CMesh* loaded = new CMesh();
        // A model with no usemtl saves and reloads as one subset holding every face.
        EXPECT_TRUE(TestKit::LoadFromBytes(loaded, TestKit::SavedBytes(built.mesh)));
        EXPECT_EQ(loaded->GetVertexCount(), built.mesh->GetVertexCount());
        EXPECT_EQ(loaded->GetFaceCount(), built.mesh->GetFaceCount());
        ASSERT_EQ(loaded->subsets.size(), 1u);
        EXPECT_EQ(loaded->subsets[0].count, built.mesh->GetFaceCount());
        loaded->Release();
    }
}

TEST(ObjMesh, SubsetNamesAreTheMaterialFolderSeenFromTheEnginesFolder) {
    const struct {
        const char* folder;
        const char* root;
        const char* prefix;
    } cases[] = {
        {"scene/materials", "scene", "materials/"},
        {"scene/materials/", "scene/", "materials/"},
        {"scene/./x/../materials", "scene", "materials/"},
        {"scene", "scene", ""},
        {".", ".", ""},
        {"materials", ".", "materials/"},
        {"other/materials", "scene", "../other/materials/"},
        {"/srv/game/materials", "/srv/game", "materials/"},
    };
    // The prefix is the material folder made relative to the root after normalising "." and "..":
    // outside the root it climbs with "../", equal folders give "", and the result ends in "/".
    for (const auto& c : cases) EXPECT_EQ(SubsetPrefix(c.folder, c.root), c.prefix) << c.folder << " from " << c.root;
}

// A scratch folder and a core whose module list holds the XML module, which
// writes and reads the material documents.
class ObjFilesTest : public testing::Test {
protected:
    void SetUp() override {
        m_dir = std::make_unique<TestKit::ScopedWorkDir>(
            testing::UnitTest::GetInstance()->current_test_info()->name());
        // The module list must exist before the core is built, since the core reads it while
        // starting.
        WriteFile(Core::kModuleListName, TestKit::EngineModulePath("xml") + "\n");
        // Capture hides the core's progress lines from the test output.
        testing::internal::CaptureStdout();
        m_core = std::make_unique<Core>();
        testing::internal::GetCapturedStdout();
    }
    void TearDown() override {
        testing::internal::CaptureStdout();
        // The core ends before the scratch folder is removed, while that folder is still the
        // current directory.
        m_core.reset();
        testing::internal::GetCapturedStdout();
        m_dir.reset();
    }

    // The properties of the material document at path: its name, diffuse
    // colour text and diffuse stage file and channel ("" where missing).
    std::vector<std::string> Document(const std::string& path) {
        const std::string text = ReadFile(path);
        OpenRequest request = MakeXMLRequest(XMLOpenMode::Parse, text.c_str());
        IUnknow* made = nullptr;
        // Parsing goes through the core's XML document factory; a failed query reports a single
        // "no document" entry.
        if (m_core->GetFactoryManager()->Query(&made, ClassId::XMLDocument, &request) != 0) return {"no document"};
        auto* document = dynamic_cast<IMyXMLDom*>(made);
        IMyXMLNode* top = document->GetRoot();
        CXMLHelper helper(top);
        std::vector<std::string> properties = {helper.GetPropertyValue("Name", ""),
                                               helper.GetPropertyValue("Diffuse", "")};
        // The diffuse stage is the child "DI"; without one, the file and channel come back empty.
        IMyXMLNode* stage = top->GetChild("DI");
        properties.push_back(stage != nullptr ? CXMLHelper(stage).GetPropertyValue("File", "") : "");
        properties.push_back(stage != nullptr ? CXMLHelper(stage).GetPropertyValue("MapChannel", "") : "");
        made->Release();
        return properties;
    }

    std::unique_ptr<TestKit::ScopedWorkDir> m_dir;
    std::unique_ptr<Core> m_core;
};

TEST_F(ObjFilesTest, TheMeshFileAndDocumentsLoadBackThroughTheEngine) {
    std::filesystem::create_directories("scene/materials");
    ObjMesh built;
    // "plain" is not in the library, so it comes out white; only red's face has vt, so the second
    // face's corners get coordinates of their own.
    ASSERT_EQ(Build("v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 1\nusemtl red\nf 1/1 2/1 3/1\nusemtl plain\nf 3 2 1\n",
                    "newmtl red\nKd 1 0 0\nmap_Kd textures/red.png\n", &built),
              "");
    // Materials go in scene/materials while the subset names keep the "mats/" prefix from Build.
    ASSERT_EQ(WriteObjMesh(built, "scene/m.mesh", "scene/materials", m_core->GetFactoryManager()), "");

    CMesh* loaded = new CMesh();
    cFile file;
    ASSERT_TRUE(file.Open("scene/m.mesh", cFile::Mode::Read));
    EXPECT_TRUE(loaded->Load(&file));
    file.Close();
    EXPECT_EQ(loaded->GetFaceCount(), 2);
    ASSERT_EQ(loaded->subsets.size(), 2u);
    EXPECT_EQ(loaded->subsets[0].name, "mats/m_red.xml");
    EXPECT_EQ(loaded->subsets[1].start, 1);
    ASSERT_FALSE(loaded->texCoords.empty());
    ASSERT_EQ(loaded->texCoords[0].size(), loaded->positions.size());
    // The stored vt 0 1 reads back with y = 1 − 1 = 0.
    EXPECT_EQ(loaded->texCoords[0][0].y, 0.0f);
    loaded->Release();

    // The mtl's textures/red.png is rewritten relative to scene/materials, hence
    // ../../textures/red.png; the diffuse colour is written with two decimals, alpha included.
    EXPECT_EQ(Document("scene/materials/m_red.xml"),
              (std::vector<std::string>{"red", "1.00;0.00;0.00;1.00", "../../textures/red.png", "0"}))
        << "the texture path is relative to the document";
    EXPECT_EQ(Document("scene/materials/m_plain.xml"),
              (std::vector<std::string>{"plain", "1.00;1.00;1.00;1.00", "", ""}));

    // A missing materials folder fails on the first document, red's.
    EXPECT_EQ(WriteObjMesh(built, "scene/m.mesh", "no/such/folder", m_core->GetFactoryManager()),
              "cannot write the material document no/such/folder/m_red.xml");
    // A missing mesh folder fails even when the materials folder exists.
    EXPECT_EQ(WriteObjMesh(built, "no/such/m.mesh", "scene", m_core->GetFactoryManager()),
              "cannot write the mesh file no/such/m.mesh");
    ObjMesh empty;
    // A default ObjMesh has no mesh, so nothing can be written.
    EXPECT_EQ(WriteObjMesh(empty, "scene/e.mesh", "scene", m_core->GetFactoryManager()), "there is no mesh to write");
}

// Runs the tool with arguments; its exit code, with what it printed in
// *output (standard output and error).
int RunTool(const std::string& arguments, std::string* output) {
    // Output goes through the shell to tool.txt in the current folder, so callers must be in a
    // scratch folder.
    const int status = std::system((std::string(VEXA_OBJ_TOOL) + " " + arguments + " > tool.txt 2>&1").c_str());
    *output = ReadFile("tool.txt");
    // Abnormal termination, such as being killed by a signal, gives -1 rather than an exit code.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(VexaObjTool, WritesTheSceneFolderAndRefusesWhatItCannotConvert) {
    TestKit::ScopedWorkDir dir("VexaObjTool");
    // ScopedWorkDir makes the scratch folder current, so all relative paths below stay inside it.
    std::filesystem::create_directories("in/textures");
    WriteFile("in/model.obj",
              "mtllib model.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nvt 0 0\nusemtl red\nf 1/1 2/1 4/1 3/1\n");
    // The backslash in the map path must still resolve to in/textures/red.png, as the check on the
    // document shows.
    WriteFile("in/model.mtl", "newmtl red\nKd 1 0 0\nmap_Kd textures\\red.png\n");
    WriteFile("in/textures/red.png", "not read by the tool");
    WriteFile("in/lines.obj", "v 0 0 0\nv 1 0 0\nl 1 2\n");

    std::string output;
    // The root is "scene", so subset names are the material folder seen from there.
    ASSERT_EQ(RunTool("in/model.obj scene/media/model.mesh --materials=scene/materials --root=scene", &output), 0)
        << output;
    CMesh* loaded = new CMesh();
    cFile file;
    ASSERT_TRUE(file.Open("scene/media/model.mesh", cFile::Mode::Read));
    EXPECT_TRUE(loaded->Load(&file));
    file.Close();
    // The quad 1 2 4 3 fans into two faces, both with material red.
    EXPECT_EQ(loaded->GetFaceCount(), 2);
    ASSERT_EQ(loaded->subsets.size(), 1u);
    EXPECT_EQ(loaded->subsets[0].name, "materials/model_red.xml") << "relative to the folder the engine runs in";
    // The mesh and file prefixes come from the obj file's name "model".
    EXPECT_EQ(loaded->name, "model");
    loaded->Release();
    const std::string document = ReadFile("scene/materials/model_red.xml");
    // The texture path is taken relative to the mtl's folder "in" and then rewritten relative to
    // scene/materials.
    EXPECT_NE(document.find("../../in/textures/red.png"), std::string::npos) << document;

    const struct {
        const char* arguments;
        int code;
        const char* said;
    } refusals[] = {
        {"", 2, "usage:"},
        {"in/model.obj", 2, "usage:"},
        {"in/model.obj a.mesh --colour=red", 2, "usage:"},
        {"in/model.obj a.mesh --materials=", 2, "usage:"},
        {"in/missing.obj a.mesh", 1, "vexa_obj: in/missing.obj: cannot be read\n"},
        {"in/lines.obj a.mesh", 1, "vexa_obj: in/lines.obj: the model has no faces\n"},
        {"in/model.obj a.mesh --xml-module=in/model.obj", 1, "cannot load the XML module in/model.obj"},
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.arguments);
        EXPECT_EQ(RunTool(r.arguments, &output), r.code);
        EXPECT_NE(output.find(r.said), std::string::npos) << output;
    }
    // All refusals target a.mesh, so its absence shows that none of them wrote output.
    EXPECT_FALSE(std::filesystem::exists("a.mesh")) << "nothing written for a refused model";
}

}  // namespace
}  // namespace Vexa::Tools
