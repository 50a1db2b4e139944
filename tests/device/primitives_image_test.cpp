// The engine's own shapes and helpers drawn through the real device: a
// gridded cube, an outlined sphere and cylinder, a plane, the box helper
// around the sphere, a coloured polyline and a ghost box, each checked at a
// few telling pixels and the whole frame against a kept reference picture.

#include <algorithm>
#include <string>

#include "device/device_fixture.h"
#include "device/drawable_test_node.h"
#include "scene/aabb_ghost_node.h"
#include "scene/cube_node.h"
#include "scene/cylinder_node.h"
#include "scene/help_nodes.h"
#include "scene/plane_node.h"
#include "scene/sphere_node.h"

namespace Vexa {
namespace {

using TestKit::Picture;

constexpr int kWidth = 640;
constexpr int kHeight = 480;

class PrimitivesImageTest : public TestKit::DeviceTest {
protected:
    // The package module gives the outline program its sources.
    std::string Modules() const override {
        std::string list;
        for (const char* module : {"package", "device"}) list += TestKit::EngineModulePath(module) + "\n";
        return list;
    }
    void SetUp() override {
        DeviceTest::SetUp();
        if (HasFatalFailure()) return;
        AimCamera(Vector3(0, 2, 12), Vector3(0, 0.5f, 0));
    }

    template <class Node>
    Node* Place(Node* node, const MatriX4& local) {
        node->SetLocalTM(&local);
        node->SetParent(m_core->GetRoot(0));  // the tree takes over the reference
        return node;
    }

    // The brightest channel sum in a small square around the world point.
    int Brightness(const Picture& picture, const Vector3& world) {
        int x = 0, y = 0;
        Project(world, &x, &y);
        int best = 0;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const unsigned char* p =
                    picture.At(std::clamp(x + dx, 0, kWidth - 1), std::clamp(y + dy, 0, kHeight - 1));
                best = std::max(best, p[0] + p[1] + p[2]);
            }
        return best;
    }
    const unsigned char* Pixel(const Picture& picture, const Vector3& world) {
        int x = 0, y = 0;
        Project(world, &x, &y);
        return picture.At(std::clamp(x, 0, kWidth - 1), std::clamp(y, 0, kHeight - 1));
    }
};

// Column-vector basis: the cylinder's axis (z) turned to point up (+y).
MatriX4 Upright(float x, float y, float z) {
    MatriX4 m(Vector4(1, 0, 0, 0), Vector4(0, 0, -1, 0), Vector4(0, 1, 0, 0), Vector4(x, y, z, 1));
    return m;
}

MatriX4 Scaled(float s, float x, float y, float z) {
    MatriX4 m = TranslationMatrix(x, y, z);
    m._11 = m._22 = m._33 = s;
    return m;
}

TEST_F(PrimitivesImageTest, ShapesAndHelpersMatchTheReference) {
    auto* cube = Place(new CubeNode(m_core), Scaled(1.5f, -5, -0.5f, 0));
    const int counts[3] = {2, 1, 1};
    cube->SetSegments(counts);
    auto* sphere = Place(new CSphereNode(m_core), TranslationMatrix(-1, 0.5f, 0));
    Vector4 red(1, 0.2f, 0.2f, 1);
    sphere->SetColor(&red);
    auto* cylinder = Place(new CylinderNode(m_core), Upright(2, -0.5f, 0));
    ASSERT_EQ(cylinder->SetSegments(32), 66);
    Place(new CPlaneNode(m_core), Scaled(2, 3.5f, -1, 0));

    auto* boxes = Place(new CAABBHelpNode(m_core), MatriX4());
    boxes->Add(sphere);
    auto* line = Place(new CLineHelpNode(m_core), MatriX4());
    const Vector3 points[3] = {Vector3(-5, 3, 0), Vector3(0, 3.5f, 0), Vector3(5, 3, 0)};
    const Vector4 colours[3] = {Vector4(1, 0, 0, 1), Vector4(0, 1, 0, 1), Vector4(0, 0, 1, 1)};
    for (int i = 0; i < 3; ++i) line->Add(&points[i], 0.15f, &colours[i]);

    // A ghost box goes to no queue of its own: a test node draws it.
    auto* ghost = new CAABBGhostNode(m_core);
    const MatriX4 ghostPlace = TranslationMatrix(5, -2.5f, 0);
    ghost->SetLocalTM(&ghostPlace);
    Place(new TestKit::DrawableTestNode(m_core, 1, [ghost](I3Device*) { ghost->Render(1); }), MatriX4());

    Window()->Update();
    ASSERT_TRUE(Window()->SaveScreenshot("primitives.png"));
    const Picture picture = TestKit::ReadPicture("primitives.png");
    ASSERT_EQ(picture.width, kWidth);
    ASSERT_EQ(picture.height, kHeight);

    // The sphere's outline is red, its middle faint; its box helper magenta.
    const unsigned char* rim = Pixel(picture, Vector3(-1, 1.5f, 0));
    EXPECT_GT(rim[0], rim[1] + 40) << "red outline at the sphere's top";
    EXPECT_LT(Brightness(picture, Vector3(-1, 0.5f, 1)), Brightness(picture, Vector3(-1, 1.5f, 0)) + 60);
    const unsigned char* corner = Pixel(picture, Vector3(-2, 1.5f, 1));
    EXPECT_GT(corner[0], 150) << "box helper corner";
    EXPECT_GT(corner[2], 150) << "box helper corner";
    // The cube's grid and the plane's outline are light yellow.
    EXPECT_GT(Brightness(picture, Vector3(-5, -0.5f, 1.5f)), 400) << "cube grid corner";
    EXPECT_GT(Brightness(picture, Vector3(3.5f, -1, 0)), 400) << "plane outline corner";
    // The polyline runs from red to blue through green.
    EXPECT_GT(Pixel(picture, Vector3(0, 3.5f, 0))[1], 150) << "green middle point";
    // Empty corners of the frame stay black.
    EXPECT_LT(picture.At(5, kHeight - 5)[0] + picture.At(5, kHeight - 5)[1], 10);

    ghost->Release();
    TestKit::CompareWithReference("primitives.png", "primitives.png");
}

}  // namespace
}  // namespace Vexa
