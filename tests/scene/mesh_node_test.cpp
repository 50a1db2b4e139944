// Mesh nodes in a core with the real sibling modules (XML, packages,
// resources and the headless device): meshes requested by path arrive on
// the resource manager's frame and are shared by name, the second node
// drawing copies of the first node's streams; a node without a mesh file
// saves its mesh under "media" beside the scene, and the scene loads back
// from another folder with its mesh; material attributes; picking.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <list>
#include <memory>
#include <string>

#include "animation/skin.h"
#include "geometry/mesh.h"
#include "geometry/mesh_shapes.h"
#include "geometry/terrain.h"
#include "io/file.h"
#include "io/scene_file.h"
#include "scene/camera.h"
#include "scene/mesh_node.h"
#include "scene/reference_node.h"
#include "scene/skin_node.h"
#include "support/module_scene_test.h"
#include "support/quiet_core.h"
#include "support/test_support.h"
#include "vexa/archive.h"
#include "vexa/class_ids.h"
#include "vexa/device.h"
#include "vexa/factory_manager.h"
#include "vexa/requests.h"
#include "vexa/resource.h"
#include "vexa/resource_manager.h"
#include "vexa/skin.h"
#include "vexa/xml.h"

namespace Vexa {
namespace {

// A unit square in z = 0 facing +z, one subset drawn with the plain material.
CMesh* NewSquare() {
    CMesh* mesh = new CMesh();
    mesh->flags = LMesh::kStatic;
    mesh->positions = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    mesh->normals = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    mesh->faces = {{{0, 1, 2}}, {{0, 2, 3}}};
    mesh->subsets = {{"null@material", 0, 2}};
    return mesh;
}

class MeshNodeTest : public TestKit::ModuleSceneTest {
protected:
    void SetUp() override {
        ModuleSceneTest::SetUp();
        if (HasFatalFailure()) return;
        CMesh* square = NewSquare();
        ASSERT_TRUE(TestKit::SaveToFile(square, "square.mesh"));
        square->Release();
    }

    CMeshNode* NewNode(const char* name, const char* meshPath = nullptr) {
        auto* node = MakeNode<CMeshNode>(ClassId::MeshNode, name);
        if (node != nullptr && meshPath != nullptr) {
            node->SetMeshPath(meshPath);
            node->RequestResources();
        }
        return node;
    }
    IResourceManager* Manager() { return (*m_core)->GetResourceManager(); }
};

TEST_F(MeshNodeTest, MeshesArriveOnTheFrameAndAreSharedWithTheirStreams) {
    CMeshNode* first = NewNode("first", "square.mesh");
    CMeshNode* second = NewNode("second", "square.mesh");
    EXPECT_EQ(first->GetMesh(), nullptr) << "queued until the frame";
    EXPECT_EQ(Manager()->Update(), 1);
    ASSERT_NE(first->GetMesh(), nullptr);
    EXPECT_EQ(second->GetMesh(), first->GetMesh()) << "one mesh for one path";
    EXPECT_EQ(first->GetMesh()->GetFaceCount(), 2);

    ASSERT_EQ(first->GetStream()->size(), 1u) << "one stream per subset";
    ASSERT_EQ(second->GetStream()->size(), 1u);
    EXPECT_NE((*second->GetStream())[0], (*first->GetStream())[0]) << "each node draws its own copy";
    auto* shared = dynamic_cast<IReference*>(first->GetMesh());
    EXPECT_EQ(shared->GetReferenceCount(), 1) << "the mesh keeps the one cooked stream";

    // The box follows the mesh and the node's matrix.
    MatriX4 moved = TranslationMatrix(10, 0, 0);
    first->SetLocalTM(&moved);
    EXPECT_NEAR(first->GetWorldAABB()->GetMinAfterTM().x, 10.0f, 1e-5);
    EXPECT_NEAR(first->GetWorldAABB()->GetMaxAfterTM().x, 11.0f, 1e-5);

    // A third node asking later gets the mesh at once.
    CMeshNode* third = NewNode("third", "square.mesh");
    EXPECT_EQ(third->GetMesh(), first->GetMesh());
}

TEST_F(MeshNodeTest, PickingHitsTheMeshFacesUnderTheObjectMatrix) {
    CMeshNode* node = NewNode("picked");
    CMesh* square = NewSquare();
    node->SetMesh(square);
    square->Release();
    MatriX4 moved = TranslationMatrix(0, 0, -5);
    node->SetLocalTM(&moved);
    const Vector3 from(0.25f, 0.5f, 5), to(0.25f, 0.5f, -10), away(3, 3, 5), awayTo(3, 3, -10);
    Vector3 pos;
    Vector4 hit;
    EXPECT_EQ(node->Intersect(&pos, &hit, &from, &to, 1, nullptr), node);
    EXPECT_NEAR(hit.w, 10.0f, 1e-4) << "distance from the segment start";
    EXPECT_NEAR(pos.x, 0.25f, 1e-5) << "hit point in object space";
    EXPECT_EQ(node->Intersect(&pos, &hit, &away, &awayTo, 1, nullptr), nullptr);
    EXPECT_EQ(hit.w, FLT_MAX);
    EXPECT_EQ(node->PickSubset(nullptr, &from, &to), 1);
}

// The creation data of a mesh node is a pointer to the mesh it shows (the
// node takes its own reference); anything else makes a node without a mesh.
TEST_F(MeshNodeTest, TheFactoryHandsTheGivenMeshToTheNewNode) {
    CMesh* square = NewSquare();
    auto* camera = new Camera2();
    IUnknow* asMesh = static_cast<IMesh*>(square);
    IUnknow* asCamera = camera;
    IUnknow* none = nullptr;
    struct Case {
        const char* what;
        IUnknow** arg;
        bool shows;
    };
    const Case cases[] = {
        {"a mesh", &asMesh, true},
        {"a null mesh pointer", &none, false},
        {"no creation data", nullptr, false},
        {"an object that is no mesh", &asCamera, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        IUnknow* made = nullptr;
        ASSERT_EQ((*m_core)->GetFactoryManager()->Query(&made, ClassId::MeshNode, c.arg), 0);
        auto* node = dynamic_cast<CMeshNode*>(made);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->GetMesh(), c.shows ? static_cast<IMesh*>(square) : nullptr);
        EXPECT_EQ(node->GetStream()->size(), c.shows ? 1u : 0u) << "streams cooked for the mesh";
        if (c.shows) {
            EXPECT_NEAR(node->GetWorldAABB()->GetMaxAfterTM().x, 1.0f, 1e-5) << "the box follows the mesh";
            EXPECT_EQ(square->AddRef(), 3) << "the node holds a reference of its own";
            square->Release();
        }
        made->Release();
    }
    EXPECT_EQ(camera->Release(), 0);
    EXPECT_EQ(square->Release(), 0) << "the nodes gave their references back";
}

// The world box only spares the faces from segments that stay clear of it:
// a segment with an end inside the box is tested against the faces too.
TEST_F(MeshNodeTest, PickingASphereFindsItsSurfaceFromInsideTheBoxToo) {
    CMeshNode* node = NewNode("ball");
    CMesh* sphere = new CMesh();
    ASSERT_TRUE(MeshShapes::Sphere(sphere, 1.0f, 32, 16, "null@material"));
    node->SetMesh(sphere);
    sphere->Release();
    const Vector3 at(10, 0, 0);
    const MatriX4 moved = TranslationMatrix(at.x, at.y, at.z);
    node->SetLocalTM(&moved);
    struct Case {
        const char* what;
        Vector3 from, to;  // around the sphere's centre
        float distance;    // to the surface; 0 for a miss
    };
    const float corner = std::sqrt(2.0f) * 0.9f;
    const Case cases[] = {
        {"from the centre out to a corner of the box", {0, 0, 0}, {0.9f, 0.9f, 0}, 1.0f},
        {"from a corner of the box in to the centre", {0.9f, 0.9f, 0}, {0, 0, 0}, corner - 1.0f},
        {"from the centre out past the box", {0, 0, 0}, {0, -3, 0}, 1.0f},
        {"from outside through the box", {0, 0, 5}, {0, 0, -5}, 4.0f},
        {"inside the sphere only", {0, 0, 0}, {0.3f, 0.3f, 0}, 0.0f},
        {"inside the box beside the sphere", {0.95f, 0.95f, 0.5f}, {0.9f, 0.9f, -0.5f}, 0.0f},
        {"beside the box", {3, 3, 5}, {3, 3, -5}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Vector3 from = at + c.from, to = at + c.to;
        Vector3 pos;
        Vector4 hit;
        INode3D* found = node->Intersect(&pos, &hit, &from, &to, 1, nullptr);
        if (c.distance == 0.0f) {
            EXPECT_EQ(found, nullptr);
            EXPECT_EQ(hit.w, FLT_MAX);
            continue;
        }
        EXPECT_EQ(found, node);
        // The faces lie a little inside the unit sphere.
        EXPECT_NEAR(hit.w, c.distance, 0.03f);
        EXPECT_NEAR(Length(pos), 1.0f, 0.03f) << "the hit point in object space lies on the surface";
    }
}

TEST_F(MeshNodeTest, ASavedSceneKeepsItsMeshBesideItAndLoadsFromAnotherFolder) {
    CMeshNode* box = NewNode("box");
    CMesh* square = NewSquare();
    box->SetMesh(square);
    square->Release();
    box->SetFlag(0x1, true);
    INode3D* top = NewTopWith(box);

    std::filesystem::create_directories("scenes");
    ASSERT_TRUE(SaveSceneFile(m_core->get(), top, "scenes/level.bin"));
    EXPECT_EQ(TestKit::ReadFile("scenes/media/box_0.mesh").empty(), false) << "the mesh file sits under media";
    const std::string companion = TestKit::ReadFile("scenes/level.bin.xml");
    EXPECT_NE(companion.find("Mesh=\"media/box_0.mesh\""), std::string::npos) << companion;
    EXPECT_EQ(box->MeshPath(), "scenes/media/box_0.mesh");

    // Moved elsewhere, the scene finds its mesh relative to itself.
    std::filesystem::create_directories("elsewhere/media");
    TestKit::WriteFile("elsewhere/level.bin", TestKit::ReadFile("scenes/level.bin"));
    TestKit::WriteFile("elsewhere/level.bin.xml", companion);
    TestKit::WriteFile("elsewhere/media/box_0.mesh", TestKit::ReadFile("scenes/media/box_0.mesh"));
    IM2Archive* archive = LoadScene("elsewhere/level.bin");
    ASSERT_NE(archive, nullptr);
    INode3D* loadedTop = archive->GetNode();
    ASSERT_EQ(loadedTop->GetChildren()->size(), 1u);
    auto* loaded = dynamic_cast<CMeshNode*>((*loadedTop->GetChildren())[0]);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->MeshPath(), "elsewhere/media/box_0.mesh");
    EXPECT_TRUE(loaded->TestFlag(0x1));
    EXPECT_EQ(loaded->Flags(), CMeshNode::kInitialFlags | 0x1);
    Manager()->Update();
    ASSERT_NE(loaded->GetMesh(), nullptr);
    EXPECT_EQ(loaded->GetMesh()->GetVertexCount(), 4);
    archive->Release();
}

// Loading a scene asks for its meshes; they arrive on the next frame. A
// scene saved again before then still names each node's mesh file, so the
// copy loads with its meshes.
TEST_F(MeshNodeTest, ASceneSavedAgainBeforeItsMeshesArriveKeepsThem) {
    CMeshNode* box = NewNode("box");
    CMesh* square = NewSquare();
    box->SetMesh(square);
    square->Release();
    INode3D* top = NewTopWith(box);
    std::filesystem::create_directories("scenes");
    ASSERT_TRUE(SaveSceneFile(m_core->get(), top, "scenes/level.bin"));

    IM2Archive* archive = LoadScene("scenes/level.bin");
    ASSERT_NE(archive, nullptr);
    ASSERT_EQ(archive->GetNode()->GetChildren()->size(), 1u);
    auto* loaded = dynamic_cast<CMeshNode*>((*archive->GetNode()->GetChildren())[0]);
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->GetMesh(), nullptr) << "the mesh is still on its way";
    std::filesystem::create_directories("copy");
    ASSERT_TRUE(SaveSceneFile(m_core->get(), archive->GetNode(), "copy/level.bin"));
    const std::string companion = TestKit::ReadFile("copy/level.bin.xml");
    EXPECT_NE(companion.find("Mesh=\"../scenes/media/box_0.mesh\""), std::string::npos) << companion;
    EXPECT_FALSE(std::filesystem::exists("copy/media")) << "no mesh to write, only its file to name";
    archive->Release();

    IM2Archive* copy = LoadScene("copy/level.bin");
    ASSERT_NE(copy, nullptr);
    auto* copied = dynamic_cast<CMeshNode*>((*copy->GetNode()->GetChildren())[0]);
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->MeshPath(), "scenes/media/box_0.mesh");
    Manager()->Update();
    ASSERT_NE(copied->GetMesh(), nullptr);
    EXPECT_EQ(copied->GetMesh()->GetVertexCount(), 4);
    copy->Release();
}

// A mesh that a mesh file cannot hold (a terrain's, inner grid 256) is not
// written: no empty file is left under "media" for the scene to name.
TEST_F(MeshNodeTest, AMeshTooLargeForAMeshFileIsNeitherWrittenNorNamed) {
    CTerrain* terrain = new CTerrain();
    LTerrain record;
    record.size = 258;
    record.border = 1;
    record.heights.assign(258 * 258, 0.0f);
    terrain->Set(&record);
    ASSERT_NE(terrain->GetMesh(), nullptr);
    CMeshNode* ground = NewNode("ground");
    ground->SetMesh(terrain->GetMesh());
    terrain->Release();
    INode3D* top = NewTopWith(ground);
    std::filesystem::create_directories("scenes");
    ASSERT_TRUE(SaveSceneFile(m_core->get(), top, "scenes/level.bin"));
    EXPECT_FALSE(std::filesystem::exists("scenes/media/ground_0.mesh"));
    const std::string companion = TestKit::ReadFile("scenes/level.bin.xml");
    EXPECT_EQ(companion.find("Mesh="), std::string::npos) << companion;
    EXPECT_EQ(ground->MeshPath(), "");
}

// A mesh loaded from its file and grown past what a mesh file holds does
// not save; the file it came from keeps its bytes and the scene still names it.
TEST_F(MeshNodeTest, AMeshThatNoLongerFitsItsFileLeavesTheFileAsItWas) {
    CMeshNode* box = NewNode("box", "square.mesh");
    Manager()->Update();
    ASSERT_NE(box->GetMesh(), nullptr);
    const std::string before = TestKit::ReadFile("square.mesh");
    LMesh& grown = *box->GetMesh()->Handle();
    grown.positions.resize(70000, Vector3(0, 0, 0));
    INode3D* top = NewTopWith(box);
    ASSERT_TRUE(SaveSceneFile(m_core->get(), top, "level.bin"));
    EXPECT_EQ(TestKit::ReadFile("square.mesh"), before);
    EXPECT_FALSE(std::filesystem::exists("square.mesh.part"));
    EXPECT_NE(TestKit::ReadFile("level.bin.xml").find("Mesh=\"square.mesh\""), std::string::npos);
    grown.positions.resize(4);
}

// The top node's class id comes from the file: an id that names no node
// would hand its factory (resources, packages, documents, archives) a
// creation record of another shape.
TEST_F(MeshNodeTest, ASceneFileWhoseTopClassIsNoNodeIsRefused) {
    INode3D* top = NewTopWith(NewNode("box"));
    ASSERT_TRUE(SaveSceneFile(m_core->get(), top, "level.bin"));
    std::string bytes = TestKit::ReadFile("level.bin");
    TestKit::WriteFile("other.bin.xml", TestKit::ReadFile("level.bin.xml"));
    for (int id : {ClassId::Mesh, ClassId::Skin, ClassId::Package, ClassId::XMLDocument, ClassId::M2Archive}) {
        std::memcpy(&bytes[0], &id, sizeof id);
        TestKit::WriteFile("other.bin", bytes);
        EXPECT_EQ(LoadScene("other.bin"), nullptr) << id;
    }
}

// A reference node opens the scene its companion names while the scene
// that holds it loads: a scene naming itself would open for ever.
TEST_F(MeshNodeTest, ASceneThatRefersToItselfLoadsWithoutItsOwnContent) {
    INode3D* top = NewTopWith(NewNode("box"));
    IUnknow* made = nullptr;
    IUnknow* noData = nullptr;
    ASSERT_EQ((*m_core)->GetFactoryManager()->Query(&made, ClassId::ReferenceNode, &noData), 0);
    auto* link = dynamic_cast<INode3D*>(made);
    ASSERT_NE(link, nullptr);
    link->SetName("link");
    link->SetParent(top);  // the tree takes over the reference
    ASSERT_TRUE(SaveSceneFile(m_core->get(), top, "level.bin"));
    std::string companion = TestKit::ReadFile("level.bin.xml");
    const std::size_t element = companion.find("Name=\"link\"");
    ASSERT_NE(element, std::string::npos) << companion;
    const std::size_t close = companion.find("/>", element);
    companion.replace(close, 2, "><Dependence m2=\"level.bin\"/></Node>");
    TestKit::WriteFile("level.bin.xml", companion);

    IM2Archive* archive = LoadScene("level.bin");
    ASSERT_NE(archive, nullptr);
    auto* loaded = dynamic_cast<CReferenceNode*>(archive->GetNode()->GetChild("link"));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->Content(), nullptr);
    archive->Release();
}

// A clone made while the mesh is still on its way gets it too.
TEST_F(MeshNodeTest, AMeshNodeClonedBeforeItsMeshArrivesGetsTheMesh) {
    CMeshNode* original = NewNode("box", "square.mesh");
    ASSERT_EQ(original->GetMesh(), nullptr) << "the mesh is still on its way";
    INode3D* made = nullptr;
    ASSERT_TRUE(original->Clone(&made));
    auto* clone = dynamic_cast<CMeshNode*>(made);
    ASSERT_NE(clone, nullptr);
    m_nodes.push_back(clone);
    Manager()->Update();
    ASSERT_NE(original->GetMesh(), nullptr);
    EXPECT_EQ(clone->GetMesh(), original->GetMesh()) << "shared by name";
    EXPECT_EQ(clone->GetStream()->size(), 1u);
}

TEST_F(MeshNodeTest, MaterialAttributesListPathsUntilTheFirstGap) {
    OpenRequest xml = MakeXMLRequest(XMLOpenMode::Parse,
                                     "<Root Name=\"m\" ID=\"1\" Material_0=\"a.xml\" Material_1=\"b.xml\" "
                                     "Material_3=\"d.xml\"/>");
    IUnknow* made = nullptr;
    ASSERT_EQ((*m_core)->GetFactoryManager()->Query(&made, ClassId::XMLDocument, &xml), 0);
    auto* document = dynamic_cast<IMyXMLDom*>(made);
    ASSERT_NE(document, nullptr);

    CMeshNode* node = NewNode("m");
    cFile* file = new cFile();
    ASSERT_TRUE(file->Open("m.bin", cFile::Mode::Create));
    node->Save(file);
    file->Close();
    ASSERT_TRUE(file->Open("m.bin", cFile::Mode::Read));
    CMeshNode* loaded = NewNode("loaded");
    loaded->SetXML(document->GetRoot());
    loaded->SetLoadFlags(NodeLoad::Record);
    ASSERT_TRUE(loaded->Load(file));
    loaded->SetLoadFlags(NodeLoad::Children);
    ASSERT_TRUE(loaded->Load(file));
    file->Release();
    EXPECT_EQ(loaded->MaterialPaths(), (std::vector<std::string>{"a.xml", "b.xml"}));
    loaded->SetXML(nullptr);
    document->Release();
}

TEST_F(MeshNodeTest, SavingToADiskFileWritesTheMaterialDocumentsAgain) {
    TestKit::WriteFile("red.xml", "<M2><Property ID=\"Name\" Value=\"red\"/>"
                                  "<Property ID=\"Diffuse\" Value=\"1.00;0.00;0.00;1.00\"/></M2>");
    OpenRequest xml = MakeXMLRequest(XMLOpenMode::Parse, "<Root Name=\"m\" ID=\"1\" Material_0=\"red.xml\"/>");
    IUnknow* made = nullptr;
    ASSERT_EQ((*m_core)->GetFactoryManager()->Query(&made, ClassId::XMLDocument, &xml), 0);
    auto* document = dynamic_cast<IMyXMLDom*>(made);
    CMeshNode* writer = NewNode("m");
    cFile* file = new cFile();
    ASSERT_TRUE(file->Open("m.bin", cFile::Mode::Create));
    writer->Save(file);
    file->Close();
    ASSERT_TRUE(file->Open("m.bin", cFile::Mode::Read));
    CMeshNode* node = NewNode("m");
    node->SetXML(document->GetRoot());
    ASSERT_TRUE(node->Load(file));
    file->Close();
    ASSERT_EQ(node->MaterialMap().count("red"), 1u) << "the material object named it";

    ASSERT_TRUE(file->Open("again.bin", cFile::Mode::Create));
    node->Save(file);
    file->Close();
    file->Release();
    const std::string written = TestKit::ReadFile("red.xml");
    EXPECT_NE(written.find("Shininess"), std::string::npos) << "the whole description: " << written;
    EXPECT_NE(written.find("1.00;0.00;0.00;1.00"), std::string::npos) << written;
    node->SetXML(nullptr);
    document->Release();
}

TEST_F(MeshNodeTest, ASkinWithoutSkeletonHidesTheNodeAndItsSkinNodeGivesUp) {
    CMeshNode* node = NewNode("skinned");
    CMesh* square = NewSquare();
    node->SetMesh(square);
    square->Release();
    auto* skin = new CSkin();
    node->SetSkin(skin);
    EXPECT_FALSE(node->IsVisible()) << "hidden while the skin waits";
    ASSERT_EQ(node->GetChildren()->size(), 1u);
    EXPECT_EQ((*node->GetChildren())[0]->ClassID(), ClassId::SkinNode);
    DC_CONTEXT dc;
    for (int update = 1; update <= CSkinNode::kMaxTries; ++update) {
        node->Update(&dc, 0);
        ASSERT_EQ(node->GetChildren()->size(), 1u) << "still trying after update " << update;
    }
    node->Update(&dc, 0);
    EXPECT_TRUE(node->GetChildren()->empty()) << "the skin node gives up";
    EXPECT_FALSE(node->IsVisible()) << "and leaves the mesh node hidden";
    EXPECT_FALSE(node->HasSkin());
    EXPECT_EQ(skin->Release(), 0) << "the skin node released its reference";
}

// A node that names a skin file asks the resource manager for it beside its
// mesh: on the frame the skin arrives the node hides behind its skin node,
// and two nodes naming the same file share one skin.
TEST_F(MeshNodeTest, ASkinPathIsRequestedAndTheSkinSharedByName) {
    CSkin* made = new CSkin();
    made->boneNames = {"hip"};
    ASSERT_TRUE(TestKit::SaveToFile(made, "hero.skin"));
    made->Release();

    CMeshNode* nodes[2];
    for (CMeshNode*& node : nodes) {
        node = NewNode("hero");
        node->SetMeshPath("square.mesh");
        node->SetSkinPath("hero.skin");
        node->RequestResources();
        EXPECT_TRUE(node->GetChildren()->empty()) << "nothing delivered before the frame";
    }
    // Time enough for both files on one frame, also in slow builds.
    ResourceBudget budget;
    budget.frameMilliseconds = 60000;
    Manager()->SetBudget(&budget);
    EXPECT_EQ(Manager()->Update(), 2) << "the mesh and the skin";
    IResource* resource = Manager()->Find("hero.skin");
    ASSERT_NE(resource, nullptr);
    auto* skin = dynamic_cast<CSkin*>(resource->GetData());
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->boneNames, std::vector<std::string>{"hip"});
    EXPECT_EQ(skin->name, "hero");
    for (CMeshNode* node : nodes) {
        EXPECT_NE(node->GetMesh(), nullptr);
        ASSERT_EQ(node->GetChildren()->size(), 1u);
        EXPECT_EQ((*node->GetChildren())[0]->ClassID(), ClassId::SkinNode);
        EXPECT_FALSE(node->IsVisible()) << "hidden until a skeleton binds the skin";
    }
}

}  // namespace
}  // namespace Vexa
