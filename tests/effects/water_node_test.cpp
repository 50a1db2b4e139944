// The water node: its wave parameters and what the program receives, its
// surface and plane, the scene file it is saved to and loaded from (also
// from another folder and with its attributes written by hand), and
// surfaces whose data file is missing or broken.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <regex>
#include <string>

#include "effects/effects_scene.h"
#include "effects/water_node.h"
#include "geometry/terrain.h"
#include "scene/bounds/aabb.h"
#include "scene/null_node.h"
#include "vexa/material.h"
#include "vexa/mesh.h"

namespace Vexa {
namespace {

// Compares all four components within 1e-4, so values that pass through text parsing or a
// transform can still be matched exactly enough, such as the direction read back from a companion
// file.
bool Near(const Vector4& a, const Vector4& b) {
    return std::fabs(a.x - b.x) < 1e-4f && std::fabs(a.y - b.y) < 1e-4f && std::fabs(a.z - b.z) < 1e-4f &&
           std::fabs(a.w - b.w) < 1e-4f;
}

// The fixture's nodes come from Make on the effects scene base, and its helpers build water nodes,
// wrap them in a top node and save a whole lake scene that later tests load back.
class WaterNodeTest : public TestKit::EffectsSceneTest {
protected:
    CWaterNode* NewWater(const char* name) {
        auto* water = Make<CWaterNode>(ClassId::WaterNode);
        EXPECT_NE(water, nullptr);
        water->SetName(name);
        return water;
    }
    // A top node holding water (the tree takes the test's reference).
    INode3D* NewTopWith(INode3D* node) {
        auto* top = Make<INode3D>(ClassId::NullNode);
        node->SetParent(top);
        Forget(node);
        return top;
    }
    // A saved scene of a lake with a surface, the white material and
    // reflection on; the path of its companion.
    std::string SaveLake(const char* path) {
        CWaterNode* water = NewWater("lake");
        CTerrain* surface = FlatSurface("lake", 6, 0.5f);
        water->SetSurface(surface);
        // The node holds the surface once SetSurface returns, so the helper's own reference is
        // dropped at once.
        surface->Release();
        IMaterial* white = Device()->LoadMaterial("white.xml");
        water->SetMaterial(white);
        SafeRelease(white);
        // Each parameter gets a value unlike a new node's default (frequency 1, Fresnel 0.5, sight
        // depth 3, turbidity 1, direction 0.05, 0, 0.075, 0), so a load that silently kept the
        // defaults would fail the comparisons.
        water->SetFrequency(2.5f);
        water->SetFresnel(0.25f);
        water->SetSightDepth(7);
        water->SetTurbidity(0.2f);
        water->SetDirection(Vector4(0.1f, 0.2f, 0.3f, 0.4f));
        const Vector2 scale(0.125f, 0.25f);
        water->SetTextureScale(&scale);
        // The flag stays set here only because the fixture's node has a reflection renderer; a
        // node without one refuses it.
        water->SetFlag(CWaterNode::kReflection, true);
        INode3D* top = NewTopWith(water);
        EXPECT_TRUE(SaveSceneFile(Core(), top, path));
        // The companion is the scene path with ".xml" appended, and it holds the node's attributes
        // that the load tests read and rewrite.
        return std::string(path) + ".xml";
    }
    // The water node of a loaded scene's top, or null.
    static CWaterNode* LoadedWater(IM2Archive* archive) {
        // A failed load or an empty top both give null, so callers fail on an assertion instead of
        // dereferencing a missing node.
        INode3D* top = archive != nullptr ? archive->GetNode() : nullptr;
        if (top == nullptr || top->GetChildren()->empty()) return nullptr;
        return dynamic_cast<CWaterNode*>(top->GetChildren()->front());
    }
};

TEST_F(WaterNodeTest, ANewNodeHasTheDocumentedParameters) {
    CWaterNode* water = NewWater("water");
    // A second node that was never named already reports "water", so the default name matches the
    // one NewWater gave.
    EXPECT_STREQ(Make<CWaterNode>(ClassId::WaterNode)->Name(), "water");
    EXPECT_TRUE(Near(water->Direction(), Vector4(0.05f, 0, 0.075f, 0)));
    EXPECT_FLOAT_EQ(water->Frequency(), 1);
    EXPECT_FLOAT_EQ(water->Fresnel(), 0.5f);
    EXPECT_FLOAT_EQ(water->SightDepth(), 3);
    EXPECT_FLOAT_EQ(water->Turbidity(), 1);
    EXPECT_FLOAT_EQ(water->TextureScaleTM()._11, 0.05f);
    EXPECT_FLOAT_EQ(water->TextureScaleTM()._22, 0.01f);
    EXPECT_FALSE(water->TestFlag(CWaterNode::kReflection));
    EXPECT_TRUE(water->HasReflectionRenderer()) << "the device module makes one";
    EXPECT_EQ(water->GetMesh(), nullptr);
}

TEST_F(WaterNodeTest, TurbidityBecomesItsInverseAndZeroCountsAsOne) {
    const struct {
        float turbidity, exponent;
    } cases[] = {{0.5f, 2}, {1, 1}, {0.25f, 4}, {0, 1}, {4, 0.25f}};
    CWaterNode* water = NewWater("water");
    for (const auto& c : cases) {
        water->SetTurbidity(c.turbidity);
        EXPECT_FLOAT_EQ(water->TurbidityExponent(), c.exponent) << c.turbidity;
    }
}

TEST_F(WaterNodeTest, TimeIsTheSumOfTheElapsedTimes) {
    CWaterNode* water = NewWater("water");
    DC_CONTEXT dc;
    // Each update adds the context's elapsed time: 0.5 plus 0.25 gives 0.75.
    for (float elapsed : {0.5f, 0.25f}) {
        dc.fElapsed = elapsed;
        water->Update(&dc, 0);
    }
    EXPECT_FLOAT_EQ(water->Time(), 0.75f);
    water->Update(nullptr, 0);
    EXPECT_FLOAT_EQ(water->Time(), 0.75f) << "no context, no time";
}

TEST_F(WaterNodeTest, TheWaterPlaneTakesNoVerticalScale) {
    CWaterNode* water = NewWater("water");
    // A uniform scale of 2 with translation (1, 2, 3) in the fourth column; after UpdateTM the x
    // and y scales survive but z is forced to 1.
    MatriX4 m = ScalingMatrix(2, 2, 2);
    m._14 = 1;
    m._24 = 2;
    m._34 = 3;
    water->SetNodeTM(&m);
    water->UpdateTM(nullptr);
    const MatriX4 node = water->GetNodeTM();
    EXPECT_NEAR(node._11, 2, 1e-5f);
    EXPECT_NEAR(node._22, 2, 1e-5f);
    EXPECT_NEAR(node._33, 1, 1e-5f) << "the z scale is 1";
    Vector4 plane;
    ASSERT_EQ(water->GetWaterPlane(&plane), &plane);
    // The plane passes through the node's height 3 with an upward normal, so n·p + w = 0 at z = 3
    // gives w = -3.
    EXPECT_TRUE(Near(plane, Vector4(0, 0, 1, -3))) << plane.x << " " << plane.y << " " << plane.z << " " << plane.w;
    // With an output pointer the same pointer comes back; with null the call returns null.
    EXPECT_EQ(water->GetWaterPlane(nullptr), nullptr);
}

TEST_F(WaterNodeTest, ASurfaceGivesTheMeshSmoothNormalsOneSubsetAndStreams) {
    // The subset is named after a material the device can load: the
    // material's file when the device does not know its name.
    const struct {
        const char* path;
        const char* subset;
    } names[] = {{"white.xml", "white.xml"}, {"", "null@material"}};
    for (const auto& c : names) {
        CWaterNode* water = NewWater("water");
        water->SetMaterialPath(c.path);
        IMaterial* white = Device()->LoadMaterial("white.xml");
        water->SetMaterial(white);
        SafeRelease(white);
        CTerrain* surface = FlatSurface("pond", 5);
        water->SetSurface(surface);
        surface->Release();
        ASSERT_NE(water->GetMesh(), nullptr);
        // at throws when the mesh has no subset, so a surface that built no subset fails here
        // rather than reading past the end.
        EXPECT_EQ(water->GetMesh()->Handle()->subsets.at(0).name, c.subset);
        EXPECT_FALSE(water->GetStream()->empty()) << c.subset;
    }
    CWaterNode* water = NewWater("water");
    CTerrain* surface = FlatSurface("pond", 6, 1.5f);
    water->SetSurface(surface);
    // Pointer equality shows the node uses the surface's own mesh rather than a copy of it.
    ASSERT_EQ(water->GetMesh(), surface->GetMesh());
    LMesh* mesh = surface->GetMesh()->Handle();
    ASSERT_EQ(mesh->subsets.size(), 1u);
    // One subset spans every face, so a single draw covers the whole surface.
    EXPECT_EQ(mesh->subsets[0].count, mesh->faces.size());
    EXPECT_FALSE(water->GetStream()->empty());
    // A flat surface gives straight-up smoothed normals.
    EXPECT_NEAR(mesh->normals[0].z, 1, 1e-5f);
    // The world box is the surface's: 4 x 4 vertices at height 1.5.
    IAABB* box = water->GetWorldAABB();
    EXPECT_NEAR(box->GetMaxAfterTM().x, 3, 1e-5f);
    EXPECT_NEAR(box->GetMinAfterTM().z, 1.5f, 1e-5f);
    // Picking hits the surface; the subset answer is the material.
    const Vector3 from(1.5f, 1.5f, 5), to(1.5f, 1.5f, -5);
    Vector3 at;
    Vector4 hit;
    // The segment runs down from z 5 to z -5 and meets the surface at 1.5, so the distance from
    // the start is 5 - 1.5 = 3.5; the node itself is returned as the object hit.
    EXPECT_EQ(water->Intersect(&at, &hit, &from, &to, 1, nullptr), water);
    EXPECT_NEAR(hit.w, 3.5f, 1e-4f);
    IMaterial* picked = nullptr;
    // The pick answers 1 and hands back the node's material as the subset's material.
    EXPECT_EQ(water->PickSubset(&picked, &from, &to), 1);
    EXPECT_EQ(picked, water->GetMaterial());
    // Moving the node moves its world box at once.
    const MatriX4 lifted = TranslationMatrix(0, 0, 2);
    // Lifting by 2 moves the box's bottom from 1.5 to 3.5 with no UpdateTM call in between.
    water->SetLocalTM(&lifted);
    EXPECT_NEAR(water->GetWorldAABB()->GetMinAfterTM().z, 3.5f, 1e-5f);
    // Detaching drops the streams and the mesh.
    water->SetSurface(nullptr);
    EXPECT_EQ(water->GetMesh(), nullptr);
    EXPECT_TRUE(water->GetStream()->empty());
    surface->Release();
}

// A box query takes the lake only where a face of its surface lies inside,
// not anywhere in the surface's box.
TEST_F(WaterNodeTest, BoxQueriesMeetTheSurfaceItselfNotJustItsBox) {
    CWaterNode* water = NewWater("water");
    CTerrain* surface = FlatSurface("spiky", 6);
    const float spike = 5;
    surface->SetHeights(2, 2, 1, 1, &spike);  // inner vertex (1, 1) rises to 5
    water->SetSurface(surface);
    surface->Release();
    // The lake sits 10 along x, so every query box is in world coordinates: the "beside the lake"
    // box at x 1 to 2 would lie on the surface without this shift.
    const MatriX4 place = TranslationMatrix(10, 0, 0);
    water->SetLocalTM(&place);
    water->UpdateTM(nullptr);
    // The query boxes take no transform of their own, since their corners are already world
    // positions.
    const MatriX4 identity;
    const struct {
        const char* what;
        Vector3 min, max;
        bool met;
    } cases[] = {
        {"on the flat part", Vector3(12.4f, 2.4f, -0.5f), Vector3(12.8f, 2.8f, 0.5f), true},
        {"above the flat part, inside the box", Vector3(12.4f, 2.4f, 2), Vector3(12.8f, 2.8f, 3), false},
        {"at the spike's top", Vector3(10.8f, 0.8f, 4.5f), Vector3(11.2f, 1.2f, 5.5f), true},
        {"beside the lake", Vector3(1, 1, -1), Vector3(2, 2, 1), false},
    };
    // The second case lies inside the surface's box, whose top reaches the spike at 5, yet touches
    // no face, so it must not collect the lake.
    for (const auto& c : cases) {
        CAABB volume(&c.min, &c.max, &identity);
        NodeList found;
        water->CollectVisible(&found, &volume, 1, nullptr);
        EXPECT_EQ(found.size(), c.met ? 1u : 0u) << c.what;
    }
}

TEST_F(WaterNodeTest, ReflectionNeedsAReflectionRenderer) {
    CWaterNode* water = NewWater("water");
    water->SetFlag(CWaterNode::kReflection, true);
    EXPECT_TRUE(water->TestFlag(CWaterNode::kReflection));
    water->SetFlag(CWaterNode::kReflection, false);
    // With reflection turned off the node offers no reflection texture.
    EXPECT_EQ(water->ReflectionTexture(), nullptr);
    // A node without a core has no reflection renderer.
    auto* lonely = new CWaterNode(nullptr);
    EXPECT_FALSE(lonely->HasReflectionRenderer());
    lonely->SetFlag(CWaterNode::kReflection, true);
    EXPECT_FALSE(lonely->TestFlag(CWaterNode::kReflection));
    lonely->SetFlag(0x8, true);
    EXPECT_TRUE(lonely->TestFlag(0x8)) << "other bits are kept";
    lonely->Release();
}

TEST_F(WaterNodeTest, ACloneKeepsTheParametersAndSharesAHandMadeSurface) {
    CWaterNode* water = NewWater("water");
    water->SetSightDepth(9);
    water->SetFrequency(3);
    CTerrain* surface = FlatSurface("pond", 5);
    water->SetSurface(surface);
    surface->Release();
    INode3D* copy = nullptr;
    // The test's surface reference was dropped above, so both nodes hold the same surface object
    // through their own references.
    ASSERT_TRUE(water->Clone(&copy));
    auto* clone = dynamic_cast<CWaterNode*>(copy);
    ASSERT_NE(clone, nullptr);
    EXPECT_FLOAT_EQ(clone->SightDepth(), 9);
    EXPECT_FLOAT_EQ(clone->Frequency(), 3);
    EXPECT_EQ(clone->GetSurface(), surface);
    copy->Release();
}

TEST_F(WaterNodeTest, ASavedLakeLoadsFromAnotherFolderWithItsSurfaceMaterialAndParameters) {
    // Saving into one folder and loading from a copy in another checks that the companion's media
    // paths are resolved against the scene's folder.
    std::filesystem::create_directories("scenes");
    const std::string companion = SaveLake("scenes/level.bin");
    const std::string xml = TestKit::ReadFile(companion);
    EXPECT_NE(xml.find("wtr=\"media/lake_0.water\""), std::string::npos) << xml;
    EXPECT_NE(xml.find("mtl_0=\"media/lake_0.material\""), std::string::npos) << xml;

    std::filesystem::create_directories("elsewhere/media");
    for (const char* file : {"level.bin", "level.bin.xml", "media/lake_0.water", "media/lake_0.material"})
        TestKit::WriteFile(std::string("elsewhere/") + file, TestKit::ReadFile(std::string("scenes/") + file));
    // Removing the original folder means any load that still used the old paths would find
    // nothing.
    std::filesystem::remove_all("scenes");
    IM2Archive* archive = LoadScene("elsewhere/level.bin");
    CWaterNode* loaded = LoadedWater(archive);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->SurfacePath(), "elsewhere/media/lake_0.water");
    // The surface is checked only after the manager's update, once the loaded node has been given
    // it.
    Manager()->Update();
    ASSERT_NE(loaded->GetSurface(), nullptr);
    // The size 6 includes the border; heights[7] is row 1, column 1 of the 6-wide grid, the first
    // inner vertex, at the saved height 0.5.
    EXPECT_EQ(loaded->GetSurface()->Handle()->size, 6);
    EXPECT_FLOAT_EQ(loaded->GetSurface()->Handle()->heights[7], 0.5f);
    ASSERT_NE(loaded->GetMaterial(), nullptr);
    EXPECT_STREQ(loaded->GetMaterial()->Name(), "white");
    EXPECT_FLOAT_EQ(loaded->Frequency(), 2.5f);
    EXPECT_FLOAT_EQ(loaded->Fresnel(), 0.25f);
    EXPECT_FLOAT_EQ(loaded->SightDepth(), 7);
    EXPECT_FLOAT_EQ(loaded->Turbidity(), 0.2f);
    EXPECT_TRUE(Near(loaded->Direction(), Vector4(0.1f, 0.2f, 0.3f, 0.4f)));
    EXPECT_FLOAT_EQ(loaded->TextureScaleTM()._11, 0.125f);
    EXPECT_FLOAT_EQ(loaded->TextureScaleTM()._22, 0.25f);
    EXPECT_TRUE(loaded->TestFlag(CWaterNode::kReflection));
    archive->Release();
}

// Companions written by hand or by older tools: absent numbers read from
// their default texts, absent vectors keep the node's values, and only the
// exact text "true" turns reflection on.
TEST_F(WaterNodeTest, ParametersWrittenByHandLoadAsTheirTextsSay) {
    struct Case {
        const char* what;
        const char* attributes;
        float frequency, fresnel, sightDepth, turbidity;
        Vector4 direction;
        float scaleX;
        bool reflection;
    };
    const Vector4 kDefaultDirection(0.05f, 0, 0.075f, 0);
    // With no attributes the numbers differ from a new node's (frequency 0, turbidity 0.5), while
    // direction and scale keep the node's values; non-numeric texts read as 0.
    const Case cases[] = {
        {"none", "", 0, 0, 3, 0.5f, kDefaultDirection, 0.05f, false},
        {"all", "Direction=\"1,2,3,4\" Frequence=\"2\" Frensnel=\"0.7\" SightDeep=\"5\" Turbidity=\"0.25\" "
                "Scale=\"0.5;0.5\" Reflection=\"true\"",
         2, 0.7f, 5, 0.25f, Vector4(1, 2, 3, 4), 0.5f, true},
        {"semicolons", "Direction=\"1;2;3;4\"", 0, 0, 3, 0.5f, Vector4(1, 2, 3, 4), 0.05f, false},
        {"empty texts", "Direction=\"\" Scale=\"\" Frequence=\"\"", 0, 0, 3, 0.5f, kDefaultDirection, 0.05f, false},
        {"capitals", "Reflection=\"TRUE\"", 0, 0, 3, 0.5f, kDefaultDirection, 0.05f, false},
        {"words", "SightDeep=\"deep\" Turbidity=\"murky\"", 0, 0, 0, 0, kDefaultDirection, 0.05f, false},
    };
    std::filesystem::create_directories("scenes");
    const std::string saved = TestKit::ReadFile(SaveLake("scenes/level.bin"));
    // Every attribute the cases set is stripped together with its leading space, so each case
    // starts from a companion without them while wtr and mtl_0 stay, and the surface and material
    // still load.
    const std::regex written(" (Direction|Frequence|Frensnel|SightDeep|Turbidity|Scale|Reflection)=\"[^\"]*\"");
    const std::string bare = std::regex_replace(saved, written, "");
    for (const Case& c : cases) {
        std::string xml = bare;
        // Inserting before wtr= puts the case's attributes in the same element; the appended space
        // keeps them apart from it.
        const std::size_t at = xml.find("wtr=");
        ASSERT_NE(at, std::string::npos) << xml;
        xml.insert(at, std::string(c.attributes) + " ");
        // Only the companion is rewritten, so the scene file and the media files from the single
        // save are reused by every case.
        TestKit::WriteFile("scenes/level.bin.xml", xml);
        IM2Archive* archive = LoadScene("scenes/level.bin");
        CWaterNode* loaded = LoadedWater(archive);
        ASSERT_NE(loaded, nullptr) << c.what;
        EXPECT_FLOAT_EQ(loaded->Frequency(), c.frequency) << c.what;
        EXPECT_FLOAT_EQ(loaded->Fresnel(), c.fresnel) << c.what;
        EXPECT_FLOAT_EQ(loaded->SightDepth(), c.sightDepth) << c.what;
        EXPECT_FLOAT_EQ(loaded->Turbidity(), c.turbidity) << c.what;
        EXPECT_TRUE(Near(loaded->Direction(), c.direction)) << c.what;
        EXPECT_FLOAT_EQ(loaded->TextureScaleTM()._11, c.scaleX) << c.what;
        EXPECT_EQ(loaded->TestFlag(CWaterNode::kReflection), c.reflection) << c.what;
        archive->Release();
    }
}

// A lake whose surface file is missing or broken loads without a surface:
// it draws nothing, picks nothing and saves again without losing its name.
TEST_F(WaterNodeTest, BrokenSurfaceFilesLeaveTheLakeWithoutASurface) {
    std::filesystem::create_directories("scenes");
    SaveLake("scenes/level.bin");
    const std::string good = TestKit::ReadFile("scenes/media/lake_0.water");
    // The file must be long enough that bytes 6 and 13 and the seven-byte cut all lie inside it
    // and change it.
    ASSERT_GT(good.size(), 20u);
    std::string hugeSize = good;
    hugeSize[6] = '\x7f';  // the size field after the name "lake"
    std::string negativeBorder = good;
    negativeBorder[13] = '\xff';
    const struct {
        const char* what;
        bool present;
        std::string bytes;
    } cases[] = {
        {"missing", false, ""},
        {"empty", true, ""},
        {"cut in the heights", true, good.substr(0, good.size() - 5)},
        {"cut in the header", true, good.substr(0, 7)},
        {"a size the file cannot hold", true, hugeSize},
        {"a negative border", true, negativeBorder},
        {"no terrain at all", true, "<xml/>"},
    };
    for (const auto& c : cases) {
        // The file is removed each round so that the missing case is truly absent and no earlier
        // case's bytes remain; the empty case writes a file of zero bytes instead.
        std::filesystem::remove("scenes/media/lake_0.water");
        if (c.present) TestKit::WriteFile("scenes/media/lake_0.water", c.bytes);
        IM2Archive* archive = LoadScene("scenes/level.bin");
        CWaterNode* loaded = LoadedWater(archive);
        ASSERT_NE(loaded, nullptr) << c.what;
        Manager()->Update();
        // The data cannot build a mesh: there is nothing to draw or pick.
        EXPECT_EQ(loaded->GetMesh(), nullptr) << c.what;
        EXPECT_TRUE(loaded->GetStream()->empty()) << c.what;
        const Vector3 from(1, 1, 5), to(1, 1, -5);
        Vector4 hit;
        // A null return means the segment met nothing, as there is no mesh to hit.
        EXPECT_EQ(loaded->Intersect(nullptr, &hit, &from, &to, 3, nullptr), nullptr) << c.what;
        // Rendering still reports success with nothing to draw.
        EXPECT_TRUE(loaded->Render(8)) << c.what;
        // The path is kept although its data failed, so saving again writes the same surface
        // reference.
        EXPECT_EQ(loaded->SurfacePath(), "scenes/media/lake_0.water") << c.what;
        archive->Release();
    }
}

}  // namespace
}  // namespace Vexa
