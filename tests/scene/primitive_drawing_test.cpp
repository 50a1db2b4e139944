// What the engine's shapes and helpers ask of the device in each pass, on
// a device that records its calls: the passes each draws in, the counts of
// lines and faces its settings make, and the state it leaves behind.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/core.h"
#include "doubles/recording_device.h"
#include "scene/aabb_ghost_node.h"
#include "scene/cube_node.h"
#include "scene/cylinder_node.h"
#include "scene/help_nodes.h"
#include "scene/null_node.h"
#include "scene/plane_node.h"
#include "scene/sphere_node.h"
#include "support/test_support.h"

namespace Vexa {
namespace {

class PrimitiveDrawingTest : public testing::Test {
protected:
    // Each test runs in its own work directory, named after the test, whose module list names only
    // the test factory module; the core is built with its standard output captured and thrown
    // away.
    void SetUp() override {
        m_dir = std::make_unique<TestKit::ScopedWorkDir>(testing::UnitTest::GetInstance()->current_test_info()->name());
        TestKit::WriteFile(Core::kModuleListName, TestKit::TestModulePath("test_factory_module") + "\n");
        testing::internal::CaptureStdout();
        m_core = new Core();
        testing::internal::GetCapturedStdout();
        ASSERT_NE(m_core->Get3Device(), nullptr);
    }
    void TearDown() override {
        testing::internal::CaptureStdout();
        delete m_core;
        testing::internal::GetCapturedStdout();
        m_dir.reset();
    }
    // The cast relies on the 3D device being the recording one the test factory module provides.
    TestKit::RecordingDevice& Device() { return *static_cast<TestKit::RecordingDevice*>(m_core->Get3Device()); }

    // The calls one Render makes, and what it answered.
    std::vector<std::string> Draw(INode3D* node, int pass, bool* answered = nullptr) {
        // Clearing first leaves only this Render's calls in the returned list.
        Device().calls.clear();
        const bool result = node->Render(pass);
        if (answered != nullptr) *answered = result;
        return Device().calls;
    }
    static int Count(const std::vector<std::string>& calls, const std::string& call) {
        // Counts entries equal to the whole string, so a DrawIndexed with other numbers does not
        // count.
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }
    static int Pushes(const std::vector<std::string>& calls) { return Count(calls, "PushMatrix"); }
    static int Pops(const std::vector<std::string>& calls) { return Count(calls, "PopMatrix"); }

    std::unique_ptr<TestKit::ScopedWorkDir> m_dir;
    Core* m_core = nullptr;
};

TEST_F(PrimitiveDrawingTest, EachShapeDrawsInItsPassesAndPopsWhatItPushes) {
    struct Case {
        const char* name;
        INode3D* node;
        int pass;
        bool answers;
        const char* call;  // one call it must make (empty: it makes none)
        int times;
    };
    auto* cube = new CubeNode(m_core);
    const int counts[3] = {2, 1, 1};
    // Two, one and one segments along the three axes.
    cube->SetSegments(counts);
    auto* sphere = new CSphereNode(m_core);
    auto* cylinder = new CylinderNode(m_core);
    cylinder->SetSegments(64);
    // Never given a segment count, so it has no mesh; it must still answer true while making no
    // device call at all.
    auto* bare = new CylinderNode(m_core);
    auto* plane = new CPlaneNode(m_core);
    auto* ghost = new CAABBGhostNode(m_core);
    // The sphere's 2688 indices are three for each of the 896 faces of the default 32-segment
    // sphere, and the cylinder's 768 three for each of the 256 faces at 64 segments.
    const Case cases[] = {
        // Grid: (2 + 1) + (1 + 1) + (1 + 1) closed loops of four lines; then three axes.
        {"cube, pass 4", cube, 4, true, "DrawLine", 4 * 7 + 3},
        {"cube, pass 4 faces", cube, 4, true, "DrawQuad", 6},
        {"cube, pass 1", cube, 1, true, "DrawLine", 0},
        {"sphere, pass 8", sphere, 8, true, "DrawIndexed 4 2688 5123", 2},
        {"sphere, pass 8 rings", sphere, 8, true, "DrawArrays 2 32 32", 1},
        {"sphere, pass 1", sphere, 1, true, "DrawIndexed 4 2688 5123", 0},
        {"cylinder, pass 1", cylinder, 1, true, "DrawIndexed 4 768 5123", 1},
        {"cylinder, pass 8", cylinder, 8, true, "DrawIndexed 4 768 5123", 2},
        {"cylinder, pass 8 top ring", cylinder, 8, true, "DrawArrays 2 64 64", 1},
        {"cylinder without a mesh", bare, 8, true, "", 0},
        {"plane, pass 8", plane, 8, true, "DrawQuadOutline", 1},
        {"plane, pass 1", plane, 1, false, "", 0},
        {"ghost box, any pass", ghost, 3, true, "DrawIndexed 7 24 5125", 2},
    };
    for (const Case& c : cases) {
        bool answered = false;
        const std::vector<std::string> calls = Draw(c.node, c.pass, &answered);
        EXPECT_EQ(answered, c.answers) << c.name;
        // An empty call string means the pass must leave the device untouched.
        if (c.call[0] != '\0') EXPECT_EQ(Count(calls, c.call), c.times) << c.name;
        else EXPECT_TRUE(calls.empty()) << c.name;
        // Every case must leave the matrix stack as it found it.
        EXPECT_EQ(Pushes(calls), Pops(calls)) << c.name;
    }
    // A hidden cube or cylinder draws nothing and says so.
    cube->SetVisible(false);
    cylinder->SetVisible(false);
    // Starts true, so a false can only have come from Render.
    bool answered = true;
    EXPECT_TRUE(Draw(cube, 4, &answered).empty());
    EXPECT_FALSE(answered);
    EXPECT_TRUE(Draw(cylinder, 8, &answered).empty());
    EXPECT_FALSE(answered);
    for (INode3D* node : {static_cast<INode3D*>(cube), static_cast<INode3D*>(sphere), static_cast<INode3D*>(cylinder),
                          static_cast<INode3D*>(bare), static_cast<INode3D*>(plane), static_cast<INode3D*>(ghost)})
        node->Release();
}

TEST_F(PrimitiveDrawingTest, HelpersDrawInWorldSpaceInPassEight) {
    auto* line = new CLineHelpNode(m_core);
    const Vector4 colour(1, 0, 0, 1);
    // Three points give two segments, and the markers go at the first two points only.
    for (float x : {0.0f, 1.0f, 2.0f}) {
        const Vector3 p(x, 0, 0);
        line->Add(&p, 0.1f, &colour);
    }
    std::vector<std::string> calls = Draw(line, 8);
    EXPECT_EQ(Count(calls, "DrawMarker 32 16"), 2) << "no marker at the last point";
    EXPECT_EQ(Count(calls, "DrawLine2"), 2);
    // No push: the helper draws in world space, not under a matrix of its own.
    EXPECT_EQ(Pushes(calls), 0);
    EXPECT_TRUE(Draw(line, 1).empty());
    line->Clear();
    // Clear empties the list, so nothing is left to join.
    EXPECT_EQ(Count(Draw(line, 8), "DrawLine2"), 0);

    auto* boxes = new CAABBHelpNode(m_core);
    auto* shown = new CNullNode3D(m_core);
    auto* hidden = new CNullNode3D(m_core);
    hidden->SetVisible(false);
    boxes->Add(shown);
    boxes->Add(hidden);
    // The hidden node and the null entry add nothing, which leaves six outlines for one box.
    boxes->Add(nullptr);
    calls = Draw(boxes, 8);
    EXPECT_EQ(Count(calls, "DrawQuadOutline"), 6) << "the six faces of the one visible box";
    EXPECT_EQ(Pushes(calls), 0);
    EXPECT_TRUE(Draw(boxes, 4).empty());
    // The watched nodes outlive the script's references to them.
    shown->Release();
    hidden->Release();
    // The helper holds its own references, so the nodes released above are still drawn.
    EXPECT_EQ(Count(Draw(boxes, 8), "DrawQuadOutline"), 6);
    boxes->Release();
    line->Release();
}

}  // namespace
}  // namespace Vexa
