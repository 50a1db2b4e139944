// The skinned arm the mesh tool writes, loaded as a scene and drawn
// headless with each of the four mesh cookings: at the start of "bend" it
// stands straight, a second later it is bent, and the two pictures differ
// where it bends and agree where it does not. Both are compared with the
// checked-in pictures (VEXA_UPDATE_PICTURES=1 writes them anew; look at
// them before checking them in). Static streams skin on the device: the
// same pose skinned on the CPU must draw the same picture.

#include <cstdlib>
#include <string>
#include <vector>

#include "support/scene_archive.h"
#include "device/device_fixture.h"
#include "geometry/mesh.h"
#include "io/file.h"
#include "scene/mesh_node.h"
#include "skinned_arm.h"
#include "vexa/aabb.h"
#include "vexa/archive.h"
#include "vexa/camera.h"
#include "vexa/requests.h"
#include "vexa/scene_nodes.h"

namespace Vexa {
namespace {

using TestKit::Picture;

constexpr int kWidth = 640;
constexpr int kHeight = 480;

class SkinnedArmImageTest : public TestKit::DeviceTest {
protected:
    std::string Modules() const override { return SceneModules(); }
    void SetUp() override {
        DeviceTest::SetUp();
        if (HasFatalFailure()) return;
        Tools::ArmOptions options;
        options.material = "null@material";
        ASSERT_EQ(Tools::WriteSkinnedArm("arm/arm.bin", options, m_core->GetFactoryManager()), "");
        AimCamera(Vector3(0, 1.6f, 8), Vector3(0, 1.6f, 0));
    }

    IM2Archive* LoadScene(const char* path) { return TestKit::OpenSceneArchive(m_core, path); }
    void Frame(float seconds) {
        DC_CONTEXT dc;
        dc.fElapsed = seconds;
        m_core->GetRoot(0)->Update(&dc, 0);
        Window()->Update();
    }
};

TEST_F(SkinnedArmImageTest, EveryCookingDrawsTheArmStraightThenBentAndMatchesTheReferences) {
    IM2Archive* archive = LoadScene("arm/arm.bin");
    ASSERT_NE(archive, nullptr);
    auto* skeleton = dynamic_cast<ISkeletonNode*>(archive->GetNode());
    ASSERT_NE(skeleton, nullptr);
    skeleton->SetParent(m_core->GetRoot(0));
    auto* node = dynamic_cast<CMeshNode*>(skeleton->GetChild("arm_skin"));
    ASSERT_NE(node, nullptr);
    // The mesh, skin and clip files arrive with the frames, as many as a
    // frame's loading time allows; the skin binds with the next update.
    skeleton->PlayAnimation("bend");
    for (int i = 0; i < 200 && !(node->HasSkin() && node->IsVisible() && !skeleton->GetAnimation()->empty()); ++i)
        Frame(0);
    ASSERT_TRUE(node->HasSkin());
    ASSERT_EQ(skeleton->GetAnimation()->size(), 1u);

    for (const TestKit::MeshCooking& cooking : TestKit::kMeshCookings) {
        SCOPED_TRACE(cooking.name);
        // A mesh of its own, so that it is cooked anew and not shared.
        auto* mesh = new CMesh();
        auto* file = new cFile();
        ASSERT_TRUE(file->Open("arm/media/arm.mesh", cFile::Mode::Read) && mesh->Load(file));
        file->Release();
        mesh->flags = cooking.MeshFlags();
        node->SetBufferUsage(cooking.usage);
        node->SetMesh(mesh);
        const std::vector<Vector3> rest = mesh->positions;

        ASSERT_TRUE(skeleton->PlayAnimation("bend"));
        Frame(0);
        const Picture straight = Shot("straight.png");
        Frame(1.0f);  // half of the two-second clip: the deepest bend
        const Picture bent = Shot("bent.png");

        // Three bones of one unit: the tip stands at y = 3; bent, the last
        // bone lies around (-1.6, 1.47).
        // Culled by its box: the box follows the bend (on the device too).
        const Vector3 boxMin = node->GetWorldAABB()->GetMinAfterTM(), boxMax = node->GetWorldAABB()->GetMaxAfterTM();
        EXPECT_LT(boxMin.x, -2.0f) << "the box reaches the bent tip at x = -2.1";
        EXPECT_GT(boxMax.y, 1.4f);
        EXPECT_TRUE(Lit(straight, Vector3(0, 2.8f, 0))) << "the straight arm reaches up to its tip";
        EXPECT_FALSE(Lit(bent, Vector3(0, 2.8f, 0))) << "the bent arm's tip has left";
        EXPECT_TRUE(Lit(bent, Vector3(-1.6f, 1.47f, 0))) << "its last bone is over to the left";
        EXPECT_FALSE(Lit(straight, Vector3(-1.6f, 1.47f, 0)));
        for (const Picture* picture : {&straight, &bent})
            EXPECT_TRUE(Lit(*picture, Vector3(0, 0.3f, 0))) << "the root of the arm stays";
        EXPECT_GT(TestKit::DifferentPixels(straight, bent, 24), 2000);
        // Static streams over a material without texture skin on the
        // device; dynamic ones on the CPU.
        EXPECT_EQ(node->SkinnedOnDevice(), !cooking.dynamic);
        TestKit::CompareWithReference("straight.png", "arm_straight.png");
        TestKit::CompareWithReference("bent.png", "arm_bent.png");

        // The same pose skinned on the CPU draws the same picture, up to
        // the odd pixel at an edge.
        node->SetDeviceSkinning(false);
        Frame(0);
        const Picture onCpu = Shot("cpu.png");
        EXPECT_FALSE(node->SkinnedOnDevice());
        EXPECT_LE(TestKit::DifferentPixels(onCpu, bent, 24), kWidth * kHeight / 2000);
        EXPECT_TRUE(mesh->positions == rest) << "the shared mesh keeps its rest positions";
        EXPECT_GT(TestKit::DifferentPixels(onCpu, straight, 24), 2000);
        // Back on the device the streams show the rest pose again.
        node->SetDeviceSkinning(true);
        Frame(0);
        EXPECT_LE(TestKit::DifferentPixels(Shot("gpu.png"), bent, 24), kWidth * kHeight / 2000);
        mesh->Release();
    }
    skeleton->SetParent(nullptr);
    archive->Release();
}

}  // namespace
}  // namespace Vexa
