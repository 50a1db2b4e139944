// Frames lit by light nodes and fogged by fog nodes placed in the scene: a
// sphere shaded from one side, lights that reach only the nodes their lists
// name, and a ground fading into the fog with distance. Each compared with a
// kept reference picture as well as at a few telling pixels.

#include <cmath>
#include <string>

#include "device/device_fixture.h"
#include "effects/fog_node.h"
#include "effects/light.h"
#include "effects/light_node.h"
#include "geometry/mesh.h"
#include "geometry/mesh_shapes.h"
#include "scene/mesh_node.h"
#include "vexa/camera.h"

namespace Vexa {
namespace {

using TestKit::Picture;

// A node matrix whose z axis, the way a light shines, is direction.
MatriX4 ShiningAlong(Vector3 direction) {
    Vector3 z;
    Vec3Normalize(&z, &direction);
    const Vector3 helper = std::fabs(z.y) < 0.9f ? Vector3(0, 1, 0) : Vector3(1, 0, 0);
    Vector3 x;
    const Vector3 side = Cross(helper, z);
    Vec3Normalize(&x, &side);
    const Vector3 y = Cross(z, x);
    return MatriX4(Vector4(x.x, x.y, x.z, 0), Vector4(y.x, y.y, y.z, 0), Vector4(z.x, z.y, z.z, 0),
                   Vector4(0, 0, 0, 1));
}

class LitFrameImageTest : public TestKit::DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        if (HasFatalFailure()) return;
        AimCamera(Vector3(0, 0, 10), Vector3(0, 0, 0));
        TestKit::WriteFile("white.xml",
                           "<M2><Property ID=\"Name\" Value=\"white\"/>"
                           "<Property ID=\"Ambient\" Value=\"1.00;1.00;1.00;1.00\"/>"
                           "<Property ID=\"Diffuse\" Value=\"1.00;1.00;1.00;1.00\"/></M2>");
        TestKit::WriteFile("green.xml",
                           "<M2><Property ID=\"Name\" Value=\"green\"/>"
                           "<Property ID=\"Ambient\" Value=\"0.20;0.60;0.20;1.00\"/>"
                           "<Property ID=\"Diffuse\" Value=\"0.20;0.60;0.20;1.00\"/></M2>");
    }

    CMeshNode* AddMesh(CMesh* mesh, const char* name, const Vector3& at) {
        auto* node = new CMeshNode(m_core);
        node->SetName(name);
        node->SetMesh(mesh);
        mesh->Release();
        const MatriX4 place = TranslationMatrix(at.x, at.y, at.z);
        node->SetLocalTM(&place);
        node->SetParent(m_core->GetRoot(0));
        return node;
    }

    CMeshNode* AddSphere(const char* name, const Vector3& at) {
        CMesh* mesh = new CMesh();
        EXPECT_TRUE(MeshShapes::Sphere(mesh, 1.5f, 48, 24, "white.xml"));
        return AddMesh(mesh, name, at);
    }

    // A white directional light with a dim grey ambient part.
    CLightNode* AddSun(const Vector3& direction, const LLight& base = LLight()) {
        LLight record = base;
        record.kind = LLight::kDirectional;
        record.ambient = Vector4(0.1f, 0.1f, 0.1f, 1);
        record.diffuse = Vector4(1, 1, 1, 1);
        auto* light = new CLight(record);
        auto* node = new CLightNode(m_core);
        node->SetLight(light);
        light->Release();
        const MatriX4 aim = ShiningAlong(direction);
        node->SetLocalTM(&aim);
        node->SetParent(m_core->GetRoot(0));
        return node;
    }

    // The brightness (sum of the channels) at a world point, -1 off the picture.
    int Brightness(const Picture& picture, const Vector3& world) {
        const unsigned char* p = PixelAt(picture, world);
        return p != nullptr ? p[0] + p[1] + p[2] : -1;
    }

};

TEST_F(LitFrameImageTest, ASphereUnderOneDirectionalLightIsBrightOnTheLitSide) {
    AddSphere("ball", Vector3(0, 0, 0));
    CLightNode* sun = AddSun(Vector3(1, 0, -0.4f));  // from the left, a little from the front
    const Picture picture = DrawScene("lit_sphere.png");
    const int left = Brightness(picture, Vector3(-1.2f, 0, 0.8f));
    const int right = Brightness(picture, Vector3(1.2f, 0, 0.8f));
    EXPECT_GT(left, 600) << "facing the light";
    EXPECT_LT(right, 300) << "turned away: the ambient parts only";
    EXPECT_GT(right, 100) << "the ambient parts still show";
    TestKit::CompareWithReference("lit_sphere.png", "lit_sphere.png");

    // Turning the light node turns the light.
    const MatriX4 turned = ShiningAlong(Vector3(-1, 0, -0.4f));
    sun->SetLocalTM(&turned);
    const Picture flipped = DrawScene("lit_sphere_turned.png");
    EXPECT_LT(Brightness(flipped, Vector3(-1.2f, 0, 0.8f)), 300);
    EXPECT_GT(Brightness(flipped, Vector3(1.2f, 0, 0.8f)), 600);
}

TEST_F(LitFrameImageTest, LightsReachOnlyTheNodesTheirListsLetThrough) {
    AddSphere("left", Vector3(-2, 0, 0));
    AddSphere("right", Vector3(2, 0, 0));
    LLight onlyLeft;
    onlyLeft.listMode = LLight::kIncludeList;
    onlyLeft.names = {"left"};
    AddSun(Vector3(0, 0, -1), onlyLeft);  // straight at the spheres
    LLight notLeft;
    notLeft.names = {"left"};  // an exclude list
    CLightNode* second = AddSun(Vector3(0, 0, -1), notLeft);
    second->GetLight()->Handle()->diffuse = Vector4(1, 0, 0, 1);
    const Picture picture = DrawScene("lists.png");
    const unsigned char* l = PixelAt(picture, Vector3(-2, 0, 1.5f));
    const unsigned char* r = PixelAt(picture, Vector3(2, 0, 1.5f));
    ASSERT_TRUE(l != nullptr && r != nullptr);
    EXPECT_GT(l[2], 200) << "the white light reaches the left sphere";
    EXPECT_LT(r[2], 80) << "but not the right one";
    EXPECT_GT(r[0], 200) << "the red light reaches the right sphere";
    EXPECT_NEAR(l[0], l[2], 40) << "and not the left one";
}

TEST_F(LitFrameImageTest, FarGroundFadesIntoTheFogColour) {
    AimCamera(Vector3(0, 3, 12), Vector3(0, 0, -20));
    CMesh* ground = new CMesh();
    ASSERT_TRUE(MeshShapes::Box(ground, Vector3(12, 0.2f, 80), "green.xml"));
    AddMesh(ground, "ground", Vector3(0, -1, -30));
    AddSun(Vector3(0.3f, -1, -0.2f));
    auto* fog = new CFogNode(m_core);
    LFog* record = fog->GetFog()->Handle();
    record->mode = 9729;  // linear
    record->color = Vector4(0.6f, 0.7f, 0.8f, 1);
    record->parameters = Vector3(8, 45, 0);
    fog->SetParent(m_core->GetRoot(0));
    const Picture picture = DrawScene("fog.png");

    // How far the blue channel went from the ground's towards the fog's.
    auto fogShare = [&](const Vector3& world) {
        const unsigned char* p = PixelAt(picture, world);
        return p != nullptr ? (p[2] - 0.2f * 255) / ((0.8f - 0.2f) * 255) : -1.0f;
    };
    const float near = fogShare(Vector3(0, -0.9f, 0)), middle = fogShare(Vector3(0, -0.9f, -15)),
                far = fogShare(Vector3(0, -0.9f, -60));
    EXPECT_GE(near, 0.0f);
    EXPECT_LT(near, 0.3f);
    EXPECT_GT(middle, near + 0.2f);
    EXPECT_GT(far, 0.9f);
    TestKit::CompareWithReference("fog.png", "fog_distance.png");
}

}  // namespace
}  // namespace Vexa
