// Projector nodes and decals: projection matrices, the geometry projectors
// a projector keeps for its target's geometry, targets that go away, the
// decal's box and the meshes it finds through a spatial index, and both
// saved and loaded in a scene.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <vector>

#include "doubles/space_index_node.h"
#include "effects/decal_node.h"
#include "effects/effects_scene.h"
#include "effects/projector_node.h"
#include "geometry/mesh.h"
#include "geometry/mesh_shapes.h"
#include "scene/bounds/aabb.h"
#include "scene/mesh_node.h"
#include "vexa/render.h"

namespace Vexa {
namespace {

bool Near(const Vector3& a, const Vector3& b, float tolerance = 1e-4f) {
    return std::fabs(a.x - b.x) < tolerance && std::fabs(a.y - b.y) < tolerance && std::fabs(a.z - b.z) < tolerance;
}

// Makes decals as the logic system does in a scripted session.
class DecalFactory final : public Counted<IUnknow> {
public:
    explicit DecalFactory(ICore* core) : m_core(core) {}
    int Query(IUnknow** out, int classId, void*) override {
        if (out == nullptr || classId != ClassId::DecalNode) return -1;
        *out = static_cast<INode3D*>(new CDecalNode(m_core));
        return 0;
    }

private:
    ICore* m_core;
};

class ProjectorNodeTest : public TestKit::EffectsSceneTest {
protected:
    void SetUp() override {
        EffectsSceneTest::SetUp();
        if (HasFatalFailure()) return;
        Core()->GetFactoryManager()->AddFactory(new DecalFactory(Core()));
    }

    // A mesh node showing a box of the given size with one subset per
    // material name (each a stream).
    CMeshNode* NewBox(const Vector3& size, const Vector3& at, int subsets = 1) {
        auto* node = Make<CMeshNode>(ClassId::MeshNode);
        CMesh* mesh = new CMesh();
        EXPECT_TRUE(MeshShapes::Box(mesh, size, "white.xml"));
        // Split the faces over several subsets of the same material.
        if (subsets > 1) {
            const uint32_t faces = static_cast<uint32_t>(mesh->faces.size());
            mesh->subsets.clear();
            for (int i = 0; i < subsets; ++i) {
                const uint32_t start = faces * i / subsets, end = faces * (i + 1) / subsets;
                mesh->subsets.push_back({"white.xml", start, end - start});
            }
        }
        node->SetMesh(mesh);
        mesh->Release();
        const MatriX4 place = TranslationMatrix(at.x, at.y, at.z);
        node->SetLocalTM(&place);
        node->UpdateTM(nullptr);
        return node;
    }
    CProjectorNode* NewProjector() { return Make<CProjectorNode>(ClassId::ProjectorNode); }
};

TEST_F(ProjectorNodeTest, ANewProjectorHasTheDocumentedSettings) {
    CProjectorNode* projector = NewProjector();
    ASSERT_NE(projector, nullptr);
    EXPECT_FLOAT_EQ(projector->GetFov(), 45);
    EXPECT_FLOAT_EQ(projector->GetAspect(), 1);
    EXPECT_EQ(projector->GetMode(), 0);
    EXPECT_EQ(projector->Flags(), 128u);
    EXPECT_TRUE(projector->IsUnconditional());
    EXPECT_FALSE(projector->IsDisabled());
    MatriX4 bias;
    projector->GetBiasMatrix(&bias);
    EXPECT_EQ(bias, MatriX4()) << "the identity until mode 1";
    projector->SetMode(1);
    projector->GetBiasMatrix(&bias);
    EXPECT_TRUE(Near(TransformCoord(Vector3(-1, -1, 0.3f), bias), Vector3(0, 0, 0.3f)));
    EXPECT_TRUE(Near(TransformCoord(Vector3(1, 1, 0), bias), Vector3(1, 1, 0)));
}

TEST_F(ProjectorNodeTest, TheBoxProjectionMapsTheNodesBoxOntoTheUnitBox) {
    CProjectorNode* projector = NewProjector();
    MatriX4 place = ScalingMatrix(4, 2, 8);
    place._14 = 10;
    place._24 = 20;
    place._34 = 30;
    projector->SetLocalTM(&place);
    projector->UpdateTM(nullptr);
    MatriX4 projection;
    projector->GetProjectionMatrix(&projection);
    const struct {
        Vector3 world, unit;
    } cases[] = {
        {Vector3(10, 20, 30), Vector3(0, 0, 0)},
        {Vector3(14, 22, 38), Vector3(1, 1, 1)},
        {Vector3(12, 21, 34), Vector3(0.5f, 0.5f, 0.5f)},
        {Vector3(6, 20, 30), Vector3(-1, 0, 0)},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(Near(TransformCoord(c.world, projection), c.unit)) << c.world.x << " " << c.world.y;
}

TEST_F(ProjectorNodeTest, TheFrustumProjectionLooksDownTheNodesZAxis) {
    CProjectorNode* projector = NewProjector();
    projector->SetMode(1);
    projector->SetFov(90);
    projector->UpdateTM(nullptr);
    MatriX4 projection;
    projector->GetProjectionMatrix(&projection);
    // The eye sits at (0.5, 0.5, 2) and looks down -z; near 1, far 2.
    const Vector3 centre = TransformCoord(Vector3(0.5f, 0.5f, 0.5f), projection);
    EXPECT_NEAR(centre.x, 0, 1e-4f);
    EXPECT_NEAR(centre.y, 0, 1e-4f);
    EXPECT_NEAR(TransformCoord(Vector3(0.5f, 0.5f, 1), projection).z, -1, 1e-4f) << "the near plane";
    EXPECT_NEAR(TransformCoord(Vector3(0.5f, 0.5f, 0), projection).z, 1, 1e-4f) << "the far plane";
    EXPECT_NEAR(TransformCoord(Vector3(1.5f, 0.5f, 1), projection).x, 1, 1e-4f) << "90 degrees wide at the near plane";

    // Aspect 0 takes the viewport's ratio at every query.
    projector->SetAspect(0);
    int x = 0, y = 0, width = 0, height = 0;
    Device()->GetViewport(&x, &y, &width, &height);
    ASSERT_GT(width, 0);
    projector->GetProjectionMatrix(&projection);
    projector->SetAspect(float(height) / float(width));
    MatriX4 explicitAspect;
    projector->GetProjectionMatrix(&explicitAspect);
    EXPECT_EQ(projection, explicitAspect);

    // A node flattened to no depth projects nothing rather than dividing by zero.
    const MatriX4 flat = ScalingMatrix(1, 1, 0);
    projector->SetLocalTM(&flat);
    projector->UpdateTM(nullptr);
    projector->GetProjectionMatrix(&projection);
    EXPECT_EQ(projection, MatriX4());
}

TEST_F(ProjectorNodeTest, AProjectorKeepsOneGeometryProjectorPerGeometryOfItsTarget) {
    CMeshNode* three = NewBox(Vector3(1, 1, 1), Vector3(), 3);
    ASSERT_EQ(three->GetStream()->size(), 3u);
    CMeshNode* bare = Make<CMeshNode>(ClassId::MeshNode);
    CProjectorNode* projector = NewProjector();
    projector->SetParent(three);
    Forget(projector);
    EXPECT_EQ(projector->Target(), static_cast<IMeshNode*>(three)) << "the parent mesh becomes the target";
    EXPECT_EQ(projector->GeometryProjectors().size(), 3u);
    projector->SetParent(bare);
    EXPECT_EQ(projector->Target(), static_cast<IMeshNode*>(bare));
    EXPECT_TRUE(projector->GeometryProjectors().empty()) << "a node without streams";
    // A mesh that arrives later is picked up when the projector culls.
    CMesh* mesh = new CMesh();
    ASSERT_TRUE(MeshShapes::Box(mesh, Vector3(1, 1, 1), "white.xml"));
    bare->SetMesh(mesh);
    mesh->Release();
    projector->Cull(1);
    EXPECT_TRUE(projector->GeometryProjectors().empty()) << "no texture: nothing to project";
}

// The projector holds a target that is not its ancestor, so the target
// outlives every other holder; a target it does not hold goes when the
// projector leaves it.
TEST_F(ProjectorNodeTest, TargetsThatGoAwayLeaveNothingBehind) {
    const struct {
        const char* what;
        bool asParent;
    } cases[] = {{"set as target, released by its owner", false}, {"parent, then detached", true}};
    for (const auto& c : cases) {
        CMeshNode* mesh = NewBox(Vector3(1, 1, 1), Vector3());
        auto* projector = new CProjectorNode(Core());
        if (c.asParent) {
            projector->SetParent(mesh);
            projector->AddRef();  // the test's own besides the tree's
            projector->SetParent(nullptr);
            projector->Release();  // the tree's
            EXPECT_EQ(projector->Target(), nullptr) << c.what;
            EXPECT_TRUE(projector->GeometryProjectors().empty()) << c.what;
        } else {
            projector->SetTarget(mesh);
        }
        Forget(mesh);
        mesh->Release();
        // Still usable: the frame may cull and query it.
        projector->Cull(2);
        Vector4 hit;
        const Vector3 from(0.5f, 0.5f, 5), to(0.5f, 0.5f, -5);
        EXPECT_EQ(projector->Intersect(nullptr, &hit, &from, &to, 1, nullptr), projector) << c.what;
        EXPECT_TRUE(projector->SetTarget(nullptr)) << c.what;
        EXPECT_EQ(projector->Target(), nullptr) << c.what;
        projector->Release();
    }
}

TEST_F(ProjectorNodeTest, ADisabledProjectorIsNeitherPickedNorOutlined) {
    CProjectorNode* projector = NewProjector();
    projector->UpdateTM(nullptr);
    const Vector3 from(0.5f, 0.5f, 5), to(0.5f, 0.5f, -5), past(5, 5, 5), away(5, 5, -5);
    Vector3 at;
    Vector4 hit;
    EXPECT_EQ(projector->Intersect(&at, &hit, &from, &to, 1, nullptr), projector);
    EXPECT_NEAR(hit.w, 4, 1e-4f) << "enters the unit box at z = 1";
    EXPECT_EQ(projector->Intersect(&at, &hit, &past, &away, 1, nullptr), nullptr);
    EXPECT_TRUE(projector->Render(4));
    EXPECT_TRUE(projector->SetDisabled(true));
    EXPECT_EQ(projector->Intersect(&at, &hit, &from, &to, 1, nullptr), nullptr);
    EXPECT_FALSE(projector->Render(4));
}

TEST_F(ProjectorNodeTest, SetRadiusCentresTheBoxOnTheOriginAndRefusesNoSize) {
    auto* decal = new CDecalNode(Core());
    decal->SetRadius(2);
    decal->UpdateTM(nullptr);
    CAABB box;
    ASSERT_TRUE(decal->GetAABB(&box, 0));
    EXPECT_TRUE(Near(box.GetMinAfterTM(), Vector3(-2, -2, -2)));
    EXPECT_TRUE(Near(box.GetMaxAfterTM(), Vector3(2, 2, 2)));
    for (float radius : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        decal->SetRadius(radius);
        decal->UpdateTM(nullptr);
        ASSERT_TRUE(decal->GetAABB(&box, 0));
        EXPECT_TRUE(Near(box.GetMaxAfterTM(), Vector3(2, 2, 2))) << "radius " << radius;
    }
    decal->Release();
}

TEST_F(ProjectorNodeTest, ADecalWithoutAnIndexKeepsItsProjectorsAndAnswersForThem) {
    auto* decal = new CDecalNode(Core());
    EXPECT_EQ(decal->FindSpaceNode(), nullptr);
    // With no projector the decal answers its own settings.
    decal->SetMode(1);
    decal->SetFov(30);
    EXPECT_EQ(decal->GetMode(), 1);
    EXPECT_FLOAT_EQ(decal->GetFov(), 30);
    MatriX4 m;
    decal->GetBiasMatrix(&m);
    decal->GetProjectionMatrix(&m);
    decal->SetProjectorCount(2);
    decal->Update(nullptr, 1);
    EXPECT_EQ(decal->GetProjectorCount(), 2u) << "nothing to follow";
    EXPECT_EQ(decal->GetChildren()->size(), 2u);
    EXPECT_EQ(decal->Projector(1)->GetMode(), 1) << "new projectors take the decal's settings";
    EXPECT_FLOAT_EQ(decal->Projector(1)->GetFov(), 30);
    decal->SetProjectorCount(0);
    EXPECT_TRUE(decal->GetChildren()->empty());
    decal->Release();
}

TEST_F(ProjectorNodeTest, ADecalTakesTheMeshesOfTheNearestIndexAboveIt) {
    auto* index = new TestKit::SpaceIndexNode(Core());
    auto* outer = new TestKit::SpaceIndexNode(Core());
    index->SetParent(outer);
    CMeshNode* inside = NewBox(Vector3(1, 1, 1), Vector3(0.5f, 0, 0));
    CMeshNode* touching = NewBox(Vector3(1, 1, 1), Vector3(2.4f, 0, 0));
    CMeshNode* far = NewBox(Vector3(1, 1, 1), Vector3(9, 0, 0));
    for (CMeshNode* mesh : {inside, touching, far}) {
        mesh->SetParent(index);
        Forget(mesh);
    }
    auto* decal = new CDecalNode(Core());
    decal->SetParent(index);
    decal->SetRadius(2);
    EXPECT_EQ(decal->FindSpaceNode(), static_cast<ISpaceNode*>(index)) << "the nearest";
    decal->Update(nullptr, 1);
    EXPECT_GT(index->queries, 0);
    ASSERT_EQ(decal->GetProjectorCount(), 2u);
    EXPECT_EQ(decal->Projector(0)->Target(), static_cast<IMeshNode*>(inside));
    EXPECT_EQ(decal->Projector(1)->Target(), static_cast<IMeshNode*>(touching));
    // The far mesh moves in, the touching one out: the decal follows.
    const MatriX4 in = TranslationMatrix(-1, 0, 0), out = TranslationMatrix(20, 0, 0);
    far->SetLocalTM(&in);
    touching->SetLocalTM(&out);
    outer->Update(nullptr, 0);
    ASSERT_EQ(decal->GetProjectorCount(), 2u);
    EXPECT_EQ(decal->Projector(0)->Target(), static_cast<IMeshNode*>(inside));
    EXPECT_EQ(decal->Projector(1)->Target(), static_cast<IMeshNode*>(far));
    // A mesh that leaves the tree is released by it; the decal holds it
    // until its next update, which lets it go.
    far->SetParent(nullptr);
    far->Release();
    outer->Update(nullptr, 0);
    EXPECT_EQ(decal->GetProjectorCount(), 1u);
    outer->Release();
}

// The real index answers as of its last refresh, which comes after the
// nodes below it have updated: the decal follows what moved by the time the
// frame culls, and leaves out what was hidden or taken away since.
TEST_F(ProjectorNodeTest, ADecalFollowsMeshesMovingUnderItThroughTheSpaceIndex) {
    auto* space = Make<ISpaceNode>(ClassId::SpaceNode);
    ASSERT_NE(space, nullptr) << "the space module makes class 216";
    auto* decal = new CDecalNode(Core());
    decal->SetRadius(2);
    decal->SetParent(space);
    CMeshNode* ground = NewBox(Vector3(10, 0.2f, 10), Vector3(0, -0.1f, 0));
    CMeshNode* rover = NewBox(Vector3(1, 1, 1), Vector3(9, 0.5f, 0));
    for (CMeshNode* mesh : {ground, rover}) {
        mesh->SetParent(space);
        Forget(mesh);
    }
    int stamp = 0;
    auto frame = [&] {
        space->Update(nullptr, 0);
        space->Cull(++stamp);
    };
    auto targets = [&] {
        std::vector<IMeshNode*> out;
        for (unsigned int i = 0; i < decal->GetProjectorCount(); ++i) out.push_back(decal->Projector(i)->Target());
        return out;
    };
    auto covers = [&](IMeshNode* mesh) {
        const std::vector<IMeshNode*> now = targets();
        return std::find(now.begin(), now.end(), mesh) != now.end();
    };
    frame();
    EXPECT_EQ(targets(), std::vector<IMeshNode*>{ground});

    const MatriX4 under = TranslationMatrix(1, 0.5f, 0), away = TranslationMatrix(-9, 0.5f, 0);
    rover->SetLocalTM(&under);
    frame();
    EXPECT_TRUE(covers(rover)) << "the frame that moved it in";
    EXPECT_EQ(decal->GetProjectorCount(), 2u);
    rover->SetLocalTM(&away);
    frame();
    EXPECT_EQ(targets(), std::vector<IMeshNode*>{ground}) << "the frame that moved it out";

    // Hidden, or taken out of the tree after the index's refresh: not covered.
    rover->SetLocalTM(&under);
    frame();
    ASSERT_TRUE(covers(rover));
    rover->SetVisible(false);
    space->Cull(++stamp);
    EXPECT_FALSE(covers(rover)) << "hidden";
    rover->SetVisible(true);
    frame();
    ASSERT_TRUE(covers(rover));
    rover->SetParent(nullptr);  // the tree's reference comes back to the test
    space->Cull(++stamp);
    EXPECT_FALSE(covers(rover)) << "out of the tree";
    rover->Release();

    // The decal's projectors are parts of it: they cast its picture but
    // are neither picked nor outlined.
    ASSERT_EQ(decal->GetProjectorCount(), 1u);
    EXPECT_TRUE(decal->Projector(0)->IsDisabled());
}

TEST_F(ProjectorNodeTest, ProjectorsAndDecalsComeBackFromASavedScene) {
    // The picture lies beside the scene and moves with it.
    std::filesystem::create_directories("scenes");
    TestKit::WriteFile("scenes/pixel.tga",
                       std::string("\0\0\2\0\0\0\0\0\0\0\0\0\1\0\1\0\x20\x08\xff\x00\x00\xff", 22));
    ITexture* texture = Device()->LoadTexture("scenes/pixel.tga", 8);
    ASSERT_NE(texture, nullptr);
    auto* top = Make<INode3D>(ClassId::NullNode);
    CMeshNode* wall = NewBox(Vector3(2, 2, 0.2f), Vector3());
    wall->SetName("wall");
    wall->SetParent(top);
    Forget(wall);
    auto* projector = new CProjectorNode(Core());
    projector->SetName("spot");
    projector->SetMode(1);
    projector->SetFov(60);
    projector->SetAspect(0.5f);
    projector->SetTexture(dynamic_cast<ITexture2D*>(texture));
    projector->SetParent(wall);
    auto* decal = new CDecalNode(Core());
    decal->SetName("decal");
    decal->SetTexture(dynamic_cast<ITexture2D*>(texture));
    decal->SetProjectorCount(1);
    decal->SetParent(top);
    texture->Release();

    ASSERT_TRUE(SaveSceneFile(Core(), top, "scenes/level.bin"));
    std::filesystem::rename("scenes", "elsewhere");
    IM2Archive* archive = LoadScene("elsewhere/level.bin");
    ASSERT_NE(archive, nullptr);
    INode3D* loadedTop = archive->GetNode();
    auto* loadedSpot = dynamic_cast<CProjectorNode*>(loadedTop->GetChild("wall/spot"));
    ASSERT_NE(loadedSpot, nullptr);
    EXPECT_EQ(loadedSpot->GetMode(), 1);
    EXPECT_FLOAT_EQ(loadedSpot->GetFov(), 60);
    EXPECT_FLOAT_EQ(loadedSpot->GetAspect(), 0.5f);
    ASSERT_NE(loadedSpot->Texture(), nullptr);
    EXPECT_STREQ(loadedSpot->Texture()->Name(), "elsewhere/pixel.tga");
    EXPECT_EQ(loadedSpot->Target(), dynamic_cast<IMeshNode*>(loadedTop->GetChild("wall")));
    auto* loadedDecal = dynamic_cast<CDecalNode*>(loadedTop->GetChild("decal"));
    ASSERT_NE(loadedDecal, nullptr);
    EXPECT_EQ(loadedDecal->GetProjectorCount(), 1u) << "its projector is its own again";
    EXPECT_EQ(loadedDecal->GetChildren()->size(), 1u);
    EXPECT_NE(loadedDecal->Texture(), nullptr);
    archive->Release();
}

}  // namespace
}  // namespace Vexa
