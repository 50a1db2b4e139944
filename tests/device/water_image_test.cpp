// Water, projected textures and decals drawn by the real device: a lake
// that reflects a red ball above it and shows the ground below it, a picture
// projected onto a wall by a projector node, the outlines of projectors'
// boxes and frustums, and a decal that finds the walls in its box through
// the space module's spatial index. Each frame is compared with a
// kept reference picture as well as at a few telling pixels.

#include <cmath>
#include <string>

#include "device/device_fixture.h"
#include "effects/decal_node.h"
#include "effects/projector_node.h"
#include "effects/water_node.h"
#include "geometry/mesh.h"
#include "geometry/mesh_shapes.h"
#include "geometry/terrain.h"
#include "scene/mesh_node.h"
#include "vexa/factory_manager.h"
#include "vexa/material.h"

namespace Vexa {
namespace {

using TestKit::Picture;

constexpr float kPi = 3.14159265f;

// A picture of four coloured quarters: red at the bottom left, green at
// the bottom right, blue at the top left, yellow at the top right (texture
// v grows upwards; picture rows are written from the top).
void WriteQuarters(const std::string& path) {
    Picture picture;
    picture.width = picture.height = 32;
    picture.rgb.resize(32 * 32 * 3);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const bool top = y < 16, right = x >= 16;
            unsigned char* p = &picture.rgb[(y * 32 + x) * 3];
            p[0] = (!top && !right) || (top && right) ? 255 : 0;
            p[1] = (!top && right) || (top && right) ? 255 : 0;
            p[2] = top && !right ? 255 : 0;
        }
    }
    ASSERT_TRUE(TestKit::WritePicture(path, picture));
}

// A wave normal map, stored as 0..1 around (0.5, 0.5, 1): gentle ripples
// along x (or y) with the given number of waves across the picture.
void WriteWaves(const std::string& path, int waves, bool alongX) {
    Picture picture;
    picture.width = picture.height = 64;
    picture.rgb.resize(64 * 64 * 3);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const float slope = 0.35f * std::sin(2.0f * kPi * waves * float(alongX ? x : y) / 64.0f);
            unsigned char* p = &picture.rgb[(y * 64 + x) * 3];
            p[0] = static_cast<unsigned char>(127.5f + 127.5f * (alongX ? slope : 0.0f));
            p[1] = static_cast<unsigned char>(127.5f + 127.5f * (alongX ? 0.0f : slope));
            p[2] = 255;
        }
    }
    ASSERT_TRUE(TestKit::WritePicture(path, picture));
}

class WaterImageTest : public TestKit::DeviceTest {
protected:
    // The space module makes the decal's spatial index.
    std::string Modules() const override { return SceneModules() + TestKit::EngineModulePath("space") + "\n"; }

    void SetUp() override {
        DeviceTest::SetUp();
        if (HasFatalFailure()) return;
        for (const char* name : {"white", "red", "sand", "sky"}) {
            const char* color = name[0] == 'w'   ? "1.00;1.00;1.00;1.00"
                                : name[0] == 'r' ? "0.90;0.10;0.10;1.00"
                                : name[1] == 'a' ? "0.20;0.60;0.25;1.00"
                                                 : "0.35;0.55;0.90;1.00";
            TestKit::WriteFile(std::string(name) + ".xml",
                               std::string("<M2><Property ID=\"Name\" Value=\"") + name +
                                   "\"/><Property ID=\"Diffuse\" Value=\"" + color + "\"/></M2>");
        }
        WriteWaves("wave_a.png", 4, true);
        WriteWaves("wave_b.png", 3, false);
        TestKit::WriteFile("water.xml",
                           "<M2><Property ID=\"Name\" Value=\"water\"/>"
                           "<BU><Property ID=\"File\" Value=\"wave_a.png\"/></BU>"
                           "<DP><Property ID=\"File\" Value=\"wave_b.png\"/></DP></M2>");
        WriteQuarters("quarters.png");
    }

    CMeshNode* AddMesh(INode3D* parent, CMesh* mesh, const char* name, const Vector3& at) {
        auto* node = new CMeshNode(m_core);
        node->SetName(name);
        node->SetMesh(mesh);
        mesh->Release();
        const MatriX4 place = TranslationMatrix(at.x, at.y, at.z);
        node->SetLocalTM(&place);
        node->SetParent(parent);
        return node;
    }
    CMeshNode* AddBox(INode3D* parent, const Vector3& size, const char* material, const Vector3& at) {
        CMesh* mesh = new CMesh();
        EXPECT_TRUE(MeshShapes::Box(mesh, size, material));
        return AddMesh(parent, mesh, "box", at);
    }

    // A lake of 30 x 30 at height 0: a flat 16 x 16 surface scaled by 2,
    // turned so that its z axis points up (+y) and centred on the origin.
    CWaterNode* AddLake(bool reflecting) {
        auto* water = new CWaterNode(m_core);
        const LTerrain record = LTerrain::Flat("lake", 18, 1, 0.0f);
        auto* surface = new CTerrain();
        surface->Set(&record);
        IMaterial* material = Device()->LoadMaterial("water.xml");
        EXPECT_NE(material, nullptr);
        water->SetMaterial(material);
        SafeRelease(material);
        water->SetSurface(surface);
        surface->Release();
        const MatriX4 place(Vector4(2, 0, 0, 0), Vector4(0, 0, -2, 0), Vector4(0, 1, 0, 0), Vector4(-15, 0, 15, 1));
        water->SetLocalTM(&place);
        water->SetFresnel(0.35f);
        water->SetFlag(CWaterNode::kReflection, reflecting);
        water->SetParent(m_core->GetRoot(0));
        return water;
    }

};

TEST_F(WaterImageTest, TheLakeReflectsTheBallAboveItAndShowsTheGroundBelow) {
    AimCamera(Vector3(0, 4, 14), Vector3(0, 0, -4));
    AddBox(m_core->GetRoot(0), Vector3(30, 0.2f, 30), "sand.xml", Vector3(0, -0.6f, 0));
    AddBox(m_core->GetRoot(0), Vector3(120, 60, 1), "sky.xml", Vector3(0, 0, -40));
    CMesh* ball = new CMesh();
    ASSERT_TRUE(MeshShapes::Sphere(ball, 1.5f, 32, 16, "red.xml"));
    AddMesh(m_core->GetRoot(0), ball, "ball", Vector3(0, 2.5f, -4));
    CWaterNode* lake = AddLake(true);
    lake->SetSightDepth(6);
    const Picture picture = DrawScene("lake.png");

    // Below the ball, mirrored in the water, the ball shows red.
    const unsigned char* mirrored = PixelAt(picture, Vector3(0, -2.5f, -4));
    ASSERT_NE(mirrored, nullptr);
    EXPECT_GT(mirrored[0], mirrored[1] + 40) << "the reflection of the red ball";
    // Beside it the ground shows through the water: green before red.
    const unsigned char* aside = PixelAt(picture, Vector3(-3, 0, 4));
    ASSERT_NE(aside, nullptr);
    EXPECT_GT(aside[1], aside[0]) << "the ground under the water";
    EXPECT_NE(lake->ReflectionTexture(), nullptr) << "the frame handed the lake its reflection";
    TestKit::CompareWithReference("lake.png", "water_reflection.png");

    // The waves drift with time: later the water shows another pattern.
    DC_CONTEXT later;
    later.fElapsed = 1.3f;
    m_core->GetRoot(0)->Update(&later, 0);
    EXPECT_FLOAT_EQ(lake->Time(), 1.3f);
    const Picture drifted = DrawScene("lake_later.png");
    EXPECT_GT(TestKit::DifferentPixels(picture, drifted, 6), 1000) << "the waves moved";

    // Without the reflection flag the water below the ball is no longer red.
    lake->SetFlag(CWaterNode::kReflection, false);
    EXPECT_EQ(lake->ReflectionTexture(), nullptr);
    const Picture plain = DrawScene("lake_plain.png");
    const unsigned char* below = PixelAt(plain, Vector3(0, -2.5f, -4));
    ASSERT_NE(below, nullptr);
    EXPECT_LT(below[0], mirrored[0] - 40) << "no reflection";
}

TEST_F(WaterImageTest, AProjectorCastsItsPictureOntoTheMeshItHangsBelow) {
    AimCamera(Vector3(0, 0, 10), Vector3(0, 0, 0));
    CMeshNode* wall = AddBox(m_core->GetRoot(0), Vector3(8, 6, 0.2f), "white.xml", Vector3(0, 0, 0));
    auto* projector = new CProjectorNode(m_core);
    ITexture* picture = Device()->LoadTexture("quarters.png", 8);
    ASSERT_NE(picture, nullptr);
    projector->SetTexture(dynamic_cast<ITexture2D*>(picture));
    picture->Release();
    // The unit box becomes x -3..1, y -2..2 and z -1..1 around the wall.
    const MatriX4 place(Vector4(4, 0, 0, 0), Vector4(0, 4, 0, 0), Vector4(0, 0, 2, 0), Vector4(-3, -2, -1, 1));
    projector->SetLocalTM(&place);
    projector->SetParent(wall);
    ASSERT_EQ(projector->Target(), static_cast<IMeshNode*>(wall));
    const Picture frame = DrawScene("projected.png");

    struct Spot {
        Vector3 world;
        int r, g, b;
    };
    const Spot spots[] = {
        {Vector3(-2, -1, 0.1f), 255, 0, 0},    // bottom left quarter
        {Vector3(0, -1, 0.1f), 0, 255, 0},     // bottom right
        {Vector3(-2, 1, 0.1f), 0, 0, 255},     // top left
        {Vector3(0, 1, 0.1f), 255, 255, 0},    // top right
        {Vector3(2.5f, 0, 0.1f), 255, 255, 255},  // the wall outside the box
    };
    for (const Spot& spot : spots) {
        const unsigned char* p = PixelAt(frame, spot.world);
        ASSERT_NE(p, nullptr);
        EXPECT_NEAR(p[0], spot.r, 30) << spot.world.x << ", " << spot.world.y;
        EXPECT_NEAR(p[1], spot.g, 30) << spot.world.x << ", " << spot.world.y;
        EXPECT_NEAR(p[2], spot.b, 30) << spot.world.x << ", " << spot.world.y;
    }
    TestKit::CompareWithReference("projected.png", "projected_quarters.png");
}

// The outline pass: a projector shows its volume in pale yellow whether or
// not it has a target and a picture, the box of mode 0 or the frustum of
// mode 1; a disabled one shows nothing.
TEST_F(WaterImageTest, ProjectorsOutlineTheirBoxOrFrustumUnlessDisabled) {
    AimCamera(Vector3(0, 2, 12), Vector3(0, 0, 0));
    struct Outline {
        const char* what;
        int mode;
        bool disabled;
        MatriX4 place;
        Vector3 onEdge;  // a point on one of the drawn edges
    };
    // Box: x -5..-2, y -1..1, z -1..1. Frustum: eye (3, 0, 2) looking down
    // -z, near plane at z = 1 (half size tan 22.5 degrees), far plane at
    // z = -1 (three times that). Disabled box: x -1..1, y 1.5..2.5.
    const float nearHalf = std::tan(22.5f * kPi / 180.0f), farHalf = 3 * nearHalf;
    const Outline outlines[] = {
        {"box", 0, false, MatriX4(Vector4(3, 0, 0, 0), Vector4(0, 2, 0, 0), Vector4(0, 0, 2, 0), Vector4(-5, -1, -1, 1)),
         Vector3(-3.5f, 1, 1)},
        {"frustum", 1, false,
         MatriX4(Vector4(2, 0, 0, 0), Vector4(0, 2, 0, 0), Vector4(0, 0, 2, 0), Vector4(2, -1, -1, 1)),
         Vector3(3, farHalf, -1)},
        {"frustum near plane", 1, false,
         MatriX4(Vector4(2, 0, 0, 0), Vector4(0, 2, 0, 0), Vector4(0, 0, 2, 0), Vector4(2, -1, -1, 1)),
         Vector3(3 + nearHalf, 0, 1)},
        {"disabled box", 0, true,
         MatriX4(Vector4(2, 0, 0, 0), Vector4(0, 1, 0, 0), Vector4(0, 0, 1, 0), Vector4(-1, 1.5f, 0, 1)),
         Vector3(0, 2.5f, 1)},
    };
    for (const Outline& outline : outlines) {
        auto* projector = new CProjectorNode(m_core);
        projector->SetMode(outline.mode);
        projector->SetDisabled(outline.disabled);
        projector->SetLocalTM(&outline.place);
        projector->SetParent(m_core->GetRoot(0));
    }
    const Picture frame = DrawScene("outlines.png");
    for (const Outline& outline : outlines) {
        int x = 0, y = 0;
        Project(outline.onEdge, &x, &y);
        bool yellow = false, dark = true;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                ASSERT_TRUE(x + dx >= 0 && y + dy >= 0 && x + dx < frame.width && y + dy < frame.height) << outline.what;
                const unsigned char* p = frame.At(x + dx, y + dy);
                yellow = yellow || (p[0] > 200 && p[1] > 200 && p[2] > 90 && p[2] < 170);
                dark = dark && p[0] + p[1] + p[2] < 60;
            }
        if (outline.disabled)
            EXPECT_TRUE(dark) << outline.what << ": no outline";
        else
            EXPECT_TRUE(yellow) << outline.what << ": the pale yellow outline";
    }
    TestKit::CompareWithReference("outlines.png", "projector_outlines.png");
}

TEST_F(WaterImageTest, ADecalLandsOnEveryMeshItsBoxMeetsAndFollowsThemWhenTheyMove) {
    AimCamera(Vector3(0, 0, 10), Vector3(0, 0, 0));
    IUnknow* made = nullptr;
    ASSERT_EQ(m_core->GetFactoryManager()->Query(&made, ClassId::SpaceNode, nullptr), 0);
    auto* index = dynamic_cast<INode3D*>(made);
    ASSERT_NE(index, nullptr);
    index->SetParent(m_core->GetRoot(0));  // the tree takes over the reference
    AddBox(index, Vector3(8, 6, 0.2f), "white.xml", Vector3(0, 0, 0));
    CMeshNode* block = AddBox(index, Vector3(1, 1, 1), "white.xml", Vector3(6, 0, 0));
    auto* decal = new CDecalNode(m_core);
    ITexture* picture = Device()->LoadTexture("quarters.png", 8);
    ASSERT_NE(picture, nullptr);
    decal->SetTexture(dynamic_cast<ITexture2D*>(picture));
    picture->Release();
    decal->SetRadius(1.5f);
    decal->SetParent(index);
    Picture frame = DrawScene("decal.png");
    EXPECT_EQ(decal->GetProjectorCount(), 1u) << "the wall alone";
    const unsigned char* p = PixelAt(frame, Vector3(-0.75f, -0.75f, 0.1f));
    ASSERT_NE(p, nullptr);
    EXPECT_GT(p[0], 200);
    EXPECT_LT(p[1], 60) << "the red quarter on the wall";
    p = PixelAt(frame, Vector3(0.75f, 0.75f, 0.1f));
    ASSERT_NE(p, nullptr);
    EXPECT_GT(p[1], 200);
    EXPECT_LT(p[2], 60) << "the yellow quarter";
    TestKit::CompareWithReference("decal.png", "decal_on_wall.png");

    // The block moves in front of the wall into the decal's box: it takes
    // the decal too.
    const MatriX4 inFront = TranslationMatrix(0.6f, -0.6f, 0.8f);
    block->SetLocalTM(&inFront);
    frame = DrawScene("decal_block.png");
    EXPECT_EQ(decal->GetProjectorCount(), 2u);
    p = PixelAt(frame, Vector3(0.8f, -0.8f, 1.3f));
    ASSERT_NE(p, nullptr);
    EXPECT_GT(p[1], 200);
    EXPECT_LT(p[0], 60) << "the green quarter on the block's face";
}

}  // namespace
}  // namespace Vexa
