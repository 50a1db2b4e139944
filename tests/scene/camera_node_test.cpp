// Camera nodes: the owned camera follows the node transform, takes over
// another camera, and is saved after the node's children.

#include <gtest/gtest.h>

#include <memory>

#include "core/core.h"
#include "io/file.h"
#include "scene/camera.h"
#include "scene/camera_node.h"
#include "support/quiet_core.h"
#include "support/test_support.h"
#include "vexa/class_ids.h"
#include "vexa/factory_manager.h"

namespace Vexa {
namespace {

// Checks that a CameraNode keeps its owned camera in step with the node transform, copies another
// camera's settings, and writes a camera record after its node record. After Update, a node
// translated to a point has its eye there and its target one unit along the node's -z. File tests
// create a working directory and a quiet Core per test. Each saves a node and loads the file into
// a fresh node built on the same core. The factory test asks the core's factory manager for a
// CameraNode built from an existing camera.
void ExpectVector(const Vector3& v, float x, float y, float z) {
    EXPECT_NEAR(v.x, x, 1e-5f);
    EXPECT_NEAR(v.y, y, 1e-5f);
    EXPECT_NEAR(v.z, z, 1e-5f);
}

// The camera is read after Update with an empty DC_CONTEXT. The translation (1,2,3) with no
// rotation puts the eye there, the target one unit toward -z at (1,2,2), and up along +y.
TEST(CameraNode, CameraLooksDownTheNodesMinusZFromItsOrigin) {
    auto* node = new CameraNode(nullptr);
    EXPECT_STREQ(node->Name(), "Camera");
    EXPECT_EQ(node->ClassID(), ClassId::CameraNode);
    const MatriX4 place = TranslationMatrix(1, 2, 3);
    node->SetLocalTM(&place);
    DC_CONTEXT dc;
    node->Update(&dc, 0);
    Vector3 eye, view, up;
    node->GetCamera()->GetEye(&eye);
    node->GetCamera()->GetView(&view);
    node->GetCamera()->GetUp(&up);
    ExpectVector(eye, 1, 2, 3);
    ExpectVector(view, 1, 2, 2);
    ExpectVector(up, 0, 1, 0);
    node->Release();
}

// The source looks from (0,0,5) at the origin. The copy keeps the eye and direction, but its
// target sits one unit away at (0,0,4). FOV, near, far and projection mode carry over, while
// aspect keeps its default of 1; a null source returns false.
TEST(CameraNode, CopyCameraTakesPlacementAndProjection) {
    auto* source = new Camera2();
    const Vector3 eye(0, 0, 5), view(0, 0, 0), up(0, 1, 0);
    source->Create(&eye, &view, &up);
    source->SetFOV(60);
    source->SetNear(0.5f);
    source->SetFar(300);
    source->Perspective(false);
    source->SetAspect(2);

    auto* node = new CameraNode(nullptr);
    EXPECT_TRUE(node->CopyCamera(source));
    ICamera* camera = node->GetCamera();
    Vector3 got;
    ExpectVector(*camera->GetEye(&got), 0, 0, 5);
    ExpectVector(*camera->GetView(&got), 0, 0, 4);
    EXPECT_EQ(camera->GetFOV(), 60.0f);
    EXPECT_EQ(camera->GetNear(), 0.5f);
    EXPECT_EQ(camera->GetFar(), 300.0f);
    EXPECT_FALSE(camera->IsPerspective());
    EXPECT_EQ(camera->GetAspect(), 1.0f) << "aspect is not copied";
    EXPECT_FALSE(node->CopyCamera(nullptr));
    node->Release();
    source->Release();
}

// SetUp creates the work directory, named after the running test, before the quiet core. Members
// are destroyed in reverse order, so the core ends before the folder is removed. m_core is only
// valid while m_quietCore lives.
class CameraNodeFileTest : public testing::Test {
protected:
    void SetUp() override {
        m_dir = std::make_unique<TestKit::ScopedWorkDir>(testing::UnitTest::GetInstance()->current_test_info()->name());
        m_quietCore = std::make_unique<TestKit::QuietCore>();
        m_core = m_quietCore->get();
    }
    std::unique_ptr<TestKit::ScopedWorkDir> m_dir;
    std::unique_ptr<TestKit::QuietCore> m_quietCore;  // ends before the folder
    Core* m_core = nullptr;
};

// FOV 45, far 900 and a translation of 7 along y must survive a save and a load into a new node.
// The length fixes the layout as the 173-byte childless node record followed by the 61-byte camera
// record.
TEST_F(CameraNodeFileTest, CameraRecordFollowsTheChildrenAndLoadsBack) {
    auto* node = new CameraNode(m_core);
    node->GetCamera()->SetFOV(45);
    node->GetCamera()->SetFar(900);
    const MatriX4 place = TranslationMatrix(0, 7, 0);
    node->SetLocalTM(&place);
    cFile file;
    ASSERT_TRUE(file.Open("camera.bin", cFile::Mode::Create));
    ASSERT_TRUE(node->Save(&file));
    const int length = file.Length();
    file.Close();
    // Node record without children: 4+4+2+6+1+64+64+24+4 = 173 bytes, then 61.
    EXPECT_EQ(length, 173 + 61);

    auto* loaded = new CameraNode(m_core);
    ASSERT_TRUE(file.Open("camera.bin", cFile::Mode::Read));
    ASSERT_TRUE(loaded->Load(&file));
    EXPECT_EQ(loaded->GetCamera()->GetFOV(), 45.0f);
    EXPECT_EQ(loaded->GetCamera()->GetFar(), 900.0f);
    Vector3 eye;
    ExpectVector(*loaded->GetCamera()->GetEye(&eye), 0, 7, 0);
    loaded->Release();
    node->Release();
}

// A near distance of 0 in the saved record is replaced by 1 when the node is loaded.
TEST_F(CameraNodeFileTest, ZeroNearDistanceIsRepairedOnLoad) {
    auto* node = new CameraNode(m_core);
    node->GetCamera()->SetNear(0);
    cFile file;
    ASSERT_TRUE(file.Open("near.bin", cFile::Mode::Create));
    node->Save(&file);
    file.Close();
    auto* loaded = new CameraNode(m_core);
    ASSERT_TRUE(file.Open("near.bin", cFile::Mode::Read));
    ASSERT_TRUE(loaded->Load(&file));
    EXPECT_EQ(loaded->GetCamera()->GetNear(), 1.0f);
    loaded->Release();
    node->Release();
}

// The factory gets ClassId::CameraNode with a pointer to an IUnknow camera as its data. Query must
// return 0 and a node whose camera carries the source FOV of 30. The test releases the made node
// and the source camera separately.
TEST_F(CameraNodeFileTest, FactoryGivenACameraMakesANodeThatCopiesIt) {
    auto* camera = new Camera2();
    camera->SetFOV(30);
    IUnknow* data = camera;
    IUnknow* made = nullptr;
    ASSERT_EQ(m_core->GetFactoryManager()->Query(&made, ClassId::CameraNode, &data), 0);
    auto* node = dynamic_cast<ICameraNode*>(made);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetCamera()->GetFOV(), 30.0f);
    made->Release();
    camera->Release();
}

}  // namespace
}  // namespace Vexa
