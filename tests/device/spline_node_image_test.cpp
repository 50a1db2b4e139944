// Spline nodes on the real device: a ribbon path drawn headless and
// compared with the checked-in picture, a line skinned to a bone that
// moves, and a scene with a spline node saved, moved to another folder and
// loaded back (its line and skin files travel with it).

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "animation/skin.h"
#include "device/device_fixture.h"
#include "effects/skin_spline_node.h"
#include "effects/spline_node.h"
#include "io/scene_file.h"
#include "platform/directory.h"
#include "scene/null_node.h"
#include "scene/strip_tail_node.h"
#include "vexa/archive.h"
#include "vexa/class_ids.h"
#include "vexa/factory_manager.h"
#include "vexa/requests.h"
#include "vexa/spline.h"

namespace Vexa {
namespace {

using TestKit::Picture;

class SplineNodeTest : public TestKit::DeviceTest {
protected:
    // Builds the list of modules the device loads, one path per line with a newline after each, so
    // the last entry also ends in a newline.
    std::string Modules() const override {
        std::string list;
        for (const char* module : {"xml", "package", "resources", "spline", "device"})
            list += TestKit::EngineModulePath(module) + "\n";
        return list;
    }
    // The factory reports success as 0; on any other result nullptr is returned, whatever Query
    // may have written into made.
    IUnknow* Make(int classId, void* arg) {
        IUnknow* made = nullptr;
        return m_core->GetFactoryManager()->Query(&made, classId, arg) == 0 ? made : nullptr;
    }
    // A new spline (one reference) through the given points.
    ISpline* NewSpline(const std::vector<Vector3>& points, int segments, float width) {
        auto* spline = dynamic_cast<ISpline*>(Make(ClassId::Spline, nullptr));
        EXPECT_NE(spline, nullptr);
        // EXPECT_NE only records the failure, so the early return keeps the setters below from
        // being called on a null spline.
        if (spline == nullptr) return nullptr;
        spline->SetSegments(segments);
        spline->SetWidth(width);
        for (const Vector3& p : points) spline->AddPoint(&p);
        return spline;
    }
    // A spline node (one reference) showing spline, made by the node factory.
    CSplineNode* NewNode(ISpline* spline) {
        // The node factory takes the address of an IUnknow pointer as its argument, not the spline
        // pointer itself.
        IUnknow* data = spline;
        auto* node = dynamic_cast<CSplineNode*>(Make(ClassId::SplineNode, &data));
        EXPECT_NE(node, nullptr);
        return node;
    }
    // Copies the first geometry stream's positions; the result is empty when the node has no
    // geometry or that stream has no position buffer.
    static std::vector<Vector3> Positions(CSplineNode* node) {
        std::vector<Vector3> out;
        IVertexBuffer* buffer = node->Geometry().empty() ? nullptr : node->Geometry()[0]->GetBuffer(Semantic::Positions, 0);
        if (buffer == nullptr) return out;
        const auto* data = static_cast<const Vector3*>(buffer->Lock());
        if (data != nullptr) out.assign(data, data + buffer->GetCount());
        // Unlock runs even when Lock returned null.
        buffer->Unlock();
        return out;
    }
};

// Five points on the y = 0 plane; x runs from -3 to 3.5, the bounds TheBoxBoundsTheLine expects.
const std::vector<Vector3> kPath = {{-3, 0, 2}, {-1.5f, 0, -1}, {0.5f, 0, 1.5f}, {2, 0, -1.5f}, {3.5f, 0, 0.5f}};

TEST_F(SplineNodeTest, ARibbonPathDrawsAlongItsPoints) {
    // Straight down on the level path.
    TestKit::AimCamera(m_core->GetCamera(0), Vector3(0.25f, 9, 0), Vector3(0.25f, 0, 0), Vector3(0, 0, -1));
    // Width 0.4 puts each edge of the ribbon 0.2 from the path, the radius outlineNear probes.
    ISpline* spline = NewSpline(kPath, 12, 0.4f);
    CSplineNode* node = NewNode(spline);
    // From here only the node's reference keeps the spline; the check below compares addresses.
    spline->Release();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetSpline(), spline);
    ASSERT_EQ(node->Geometry().size(), 1u) << "one stream of the line's one subset";
    node->SetParent(m_core->GetRoot(0));
    Window()->Update();
    const Picture frame = Shot("path.png");
    // The ribbon's outline passes 0.2 to either side of each point.
    auto outlineNear = [&](const Vector3& p) {
        // Steps of 0.05 from -0.2 to 0.2, with 0.21 as the bound to absorb rounding; only offsets
        // whose distance is within 0.04 of 0.2 are probed, a ring around p: (0.2, 0) gives 0.2 and
        // is probed, (0.1, 0.1) gives about 0.141 and is skipped.
        for (float dx = -0.2f; dx <= 0.21f; dx += 0.05f)
            for (float dz = -0.2f; dz <= 0.21f; dz += 0.05f)
                if (std::fabs(std::hypot(dx, dz) - 0.2f) < 0.04f && Lit(frame, Vector3(p.x + dx, p.y, p.z + dz))) return true;
        return false;
    };
    for (const Vector3& p : kPath) EXPECT_TRUE(outlineNear(p)) << p.x << " " << p.z;
    // The middle point lies inside the ring yet stays dark.
    EXPECT_FALSE(Lit(frame, kPath[2])) << "the ribbon is drawn as its outline";
    EXPECT_FALSE(Lit(frame, Vector3(0, 0, -3))) << "away from the path";
    EXPECT_FALSE(Lit(frame, Vector3(-3, 0, -1.5f)));
    TestKit::CompareWithReference("path.png", "spline_path.png");

    // Hidden, it is not drawn; nor is a node without a spline.
    node->SetVisible(false);
    Window()->Update();
    EXPECT_FALSE(Lit(Shot("hidden.png"), kPath[2]));
    node->SetVisible(true);
    // With no spline, Render reports false and nothing is drawn at the path's middle.
    node->SetSpline(nullptr);
    EXPECT_FALSE(node->Render(1));
    Window()->Update();
    EXPECT_FALSE(Lit(Shot("none.png"), kPath[2]));
    node->SetParent(nullptr);
    node->Release();
}

TEST_F(SplineNodeTest, TheBoxBoundsTheLine) {
    ISpline* spline = NewSpline(kPath, 4, 0);
    CSplineNode* node = NewNode(spline);
    spline->Release();
    CAABB box;
    // Flags 1 | 4 are passed as given; with width 0 the x extent equals the outermost points.
    ASSERT_TRUE(node->GetAABB(&box, 1 | 4));
    EXPECT_NEAR(box.GetMinAfterTM().x, -3.0f, 0.001f);
    EXPECT_NEAR(box.GetMaxAfterTM().x, 3.5f, 0.001f);
    Vector3 pos;
    Vector4 hit;
    const Vector3 from(0, 5, 0), to(0, -5, 0);
    // A vertical ray straight through the path's x = 0 still finds nothing.
    EXPECT_EQ(node->Intersect(&pos, &hit, &from, &to, 3, nullptr), nullptr) << "lines are never picked";
    EXPECT_FALSE(node->Clone(nullptr));
    node->Release();
}

// Lines of no, one and two points: nothing, a marker alone, a short line.
TEST_F(SplineNodeTest, TinySplinesDrawWhatTheyHave) {
    TestKit::AimCamera(m_core->GetCamera(0), Vector3(0, 9, 0), Vector3(0, 0, 0), Vector3(0, 0, -1));
    const Vector3 a(-1, 0, 0), b(1, 0, 0), middle(0, 0, 0);
    // markerLit is read at point a, middleLit at the origin between a and b.
    struct Case {
        const char* what;
        std::vector<Vector3> points;
        bool markerLit, middleLit;
    } cases[] = {
        {"no point", {}, false, false},
        {"one point", {a}, true, false},
        {"two points", {a, b}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ISpline* spline = NewSpline(c.points, 4, 0);
        CSplineNode* node = NewNode(spline);
        spline->Release();
        node->SetParent(m_core->GetRoot(0));
        Window()->Update();
        const Picture frame = Shot("tiny.png");
        EXPECT_EQ(Lit(frame, a), c.markerLit);
        EXPECT_EQ(Lit(frame, middle), c.middleLit);
        CAABB box;
        // GetAABB succeeds even for a spline with no points.
        EXPECT_TRUE(node->GetAABB(&box, 1));
        node->SetParent(nullptr);
        node->Release();
    }
}

// The process makes one strip tail: the first spline node culled below a
// scene node makes it there and is its source; later culls leave it alone.
TEST_F(SplineNodeTest, TheFirstSplineNodeCulledInASceneMakesTheStripTail) {
    // The strip tail is process-wide state, so it is cleared first here and again at the end,
    // keeping other tests independent of this one.
    CSplineNode::ForgetStripTail();
    ISpline* spline = NewSpline(kPath, 4, 0);
    CSplineNode* loose = NewNode(spline);
    // With no parent there is no scene node to hang a tail under, so the cull makes none.
    loose->Cull(1);
    EXPECT_FALSE(CSplineNode::StripTailMade()) << "no scene node above: nowhere to hang it";
    loose->Release();

    auto* scene = dynamic_cast<INode3D*>(Make(ClassId::SceneNode, nullptr));
    ASSERT_NE(scene, nullptr);
    INode3D* group = new CNullNode3D(m_core);
    // Hierarchy: scene holds group, which holds first; second hangs directly under scene, so
    // first's nearest scene node is two levels up.
    group->SetParent(scene);
    CSplineNode* first = NewNode(spline);
    CSplineNode* second = NewNode(spline);
    spline->Release();
    first->SetParent(group);
    second->SetParent(scene);
    // Looks only at the scene's direct children, which is where the tail is expected to hang.
    auto tails = [scene] {
        std::vector<CStripTailNode*> found;
        for (INode3D* child : *scene->GetChildren())
            if (auto* tail = dynamic_cast<CStripTailNode*>(child)) found.push_back(tail);
        return found;
    };
    first->Cull(1);
    EXPECT_TRUE(CSplineNode::StripTailMade());
    ASSERT_EQ(tails().size(), 1u) << "hung in the nearest scene node";
    EXPECT_EQ(tails()[0]->GetSource(), first);
    EXPECT_EQ(tails()[0]->ClassID(), ClassId::NullNode);
    second->Cull(2);
    // Culling the second node and the scene itself must not add another tail or change its source.
    scene->Cull(3);
    ASSERT_EQ(tails().size(), 1u) << "one per process";
    EXPECT_EQ(tails()[0]->GetSource(), first) << "the second node never becomes its source";
    scene->Release();
    CSplineNode::ForgetStripTail();
}

// A two-vertex line under a skeleton whose bone "tip" moves the second
// vertex; a third vertex follows a bone the skeleton lacks.
TEST_F(SplineNodeTest, ASkinMovesTheLineWithItsBones) {
    auto* skeleton = dynamic_cast<INode3D*>(Make(ClassId::SceneNode, nullptr));
    ASSERT_NE(skeleton, nullptr);
    INode3D* bone = new CNullNode3D(m_core);
    bone->SetName("tip");
    bone->SetParent(skeleton);
    ISpline* spline = NewSpline({{0, 0, 0}, {1, 0, 0}}, 2, 0);  // three vertices: x = 0, 0.5, 1
    CSplineNode* node = NewNode(spline);
    spline->Release();
    node->SetParent(skeleton);
    EXPECT_EQ(node->FindBone("tip"), -1) << "no skin yet";
    // Without a skin there are no bone matrices to update.
    EXPECT_FALSE(node->UpdateBoneMatrices());

    auto* skin = new CSkin();
    skin->name = "tip_skin";
    skin->boneNames = {"tip"};
    // One entry per vertex: vertex 0 has none, vertex 1 names a bone absent from boneNames and the
    // skeleton, vertex 2 follows "tip" fully.
    skin->influences = {{}, {{"elsewhere", 1.0f}}, {{"tip", 1.0f}}};
    node->SetSkin(skin);
    skin->Release();
    // The skeleton is taken to be the node's parent.
    EXPECT_EQ(node->Skeleton(), skeleton);
    EXPECT_EQ(node->FindBone("tip"), 0);
    EXPECT_EQ(node->FindBone("elsewhere"), -1);
    EXPECT_EQ(node->FindBone(nullptr), -1);

    MatriX4 up;
    // The test reads _24 as the y translation: vertex 2 at (1, 0, 0) is expected at (1, 2, 0).
    up._24 = 2.0f;
    bone->SetLocalTM(&up);
    DC_CONTEXT dc;
    // Updating first makes the bone's world matrix current before the cull skins the line.
    skeleton->Update(&dc, 0);
    ASSERT_TRUE(node->Cull(1));
    const std::vector<Vector3> moved = Positions(node);
    ASSERT_EQ(moved.size(), 3u);
    EXPECT_EQ(moved[0].y, 0.0f) << "no influence: stays";
    EXPECT_EQ(moved[1].y, 0.0f) << "a bone the skeleton lacks weighs nothing";
    EXPECT_NEAR(moved[2].x, 1.0f, 0.001f);
    EXPECT_NEAR(moved[2].y, 2.0f, 0.001f) << "follows the bone";
    EXPECT_EQ(spline->GetMesh()->Handle()->positions[2].y, 0.0f) << "the line keeps its rest positions";

    // The node's own move does not move the line twice: bone matrices are
    // taken into the node's frame.
    MatriX4 aside;
    // Moves the node 5 along x; the bone's move is taken relative to the node, so vertex 2 goes
    // from x = 1 to 1 - 5 = -4 instead of moving twice.
    aside._14 = 5.0f;
    node->SetLocalTM(&aside);
    skeleton->Update(&dc, 0);
    node->Cull(2);
    EXPECT_NEAR(Positions(node)[2].x, -4.0f, 0.001f);
    // Taken from under the skeleton, which then ends: its bones are held,
    // the skeleton is not asked any more.
    node->SetParent(nullptr);
    skeleton->Release();
    // Once unparented, name lookups fail, while the bones already held still let
    // UpdateBoneMatrices succeed.
    EXPECT_EQ(node->FindBone("tip"), -1);
    EXPECT_TRUE(node->UpdateBoneMatrices()) << "the bones it holds";
    node->SetSkin(nullptr);
    EXPECT_FALSE(node->UpdateBoneMatrices());
    node->Release();
}

TEST_F(SplineNodeTest, ASavedSceneLoadsBackInAnotherFolder) {
    auto* top = dynamic_cast<INode3D*>(Make(ClassId::SceneNode, nullptr));
    ASSERT_NE(top, nullptr);
    top->SetName("scene");
    INode3D* bone = new CNullNode3D(m_core);
    bone->SetName("tip");
    bone->SetParent(top);
    ISpline* spline = NewSpline(kPath, 6, 0.25f);
    CSplineNode* node = NewNode(spline);
    spline->Release();
    node->SetName("path");
    node->SetParent(top);
    auto* skin = new CSkin();
    skin->name = "path_skin";
    skin->boneNames = {"tip"};
    // One influence per rest vertex of the spline's mesh, each fully on "tip".
    skin->influences.assign(spline->GetMesh()->Handle()->positions.size(), {{"tip", 1.0f}});
    node->SetSkin(skin);
    skin->Release();
    Platform::CreateDirectory("first");
    ASSERT_TRUE(SaveSceneFile(m_core, top, "first/scene.bin"));
    // The line file is named after the node with index 0, in a media folder beside the scene file.
    EXPECT_EQ(node->SplineFile(), "first/media/path_0.line");
    EXPECT_FALSE(TestKit::ReadFile("first/media/path_0.line").empty());
    EXPECT_FALSE(TestKit::ReadFile("first/media/path_skin_0.skin").empty());
    // Saved again, the node keeps its files.
    ASSERT_TRUE(SaveSceneFile(m_core, top, "first/scene.bin"));
    // No path_1.line appears: the second save reuses the node's existing file.
    EXPECT_TRUE(TestKit::ReadFile("first/media/path_1.line").empty());
    top->Release();
    // Renaming the folder means the loader must find the line and skin files relative to the
    // scene's new place.
    ASSERT_EQ(std::rename("first", "moved"), 0);

    OpenRequest request;
    // Mode 2 with the scene path in text is the request that makes the archive factory load the
    // file.
    request.mode = 2;
    request.text = "moved/scene.bin";
    auto* archive = dynamic_cast<IM2Archive*>(Make(ClassId::M2Archive, &request));
    ASSERT_NE(archive, nullptr);
    INode3D* loaded = archive->GetNode();
    ASSERT_NE(loaded, nullptr);
    auto* back = dynamic_cast<CSplineNode*>(loaded->GetChild("path"));
    ASSERT_NE(back, nullptr);
    ASSERT_NE(back->GetSpline(), nullptr);
    EXPECT_EQ(back->GetSpline()->GetPointCount(), static_cast<int>(kPath.size()));
    EXPECT_EQ(back->GetSpline()->GetWidth(), 0.25f);
    // Searched rather than compared, so any prefix before the moved path is accepted.
    EXPECT_NE(back->SplineFile().find("moved/media/path_0.line"), std::string::npos) << back->SplineFile();
    // The skin comes through the short-lived child on the first update.
    ASSERT_EQ(back->GetChildren()->size(), 1u);
    EXPECT_NE(dynamic_cast<CSkinSplineNode*>(back->GetChildren()->front()), nullptr);
    EXPECT_EQ(back->GetSkin(), nullptr);
    DC_CONTEXT dc;
    // One update hands the skin to the node and removes the child.
    loaded->Update(&dc, 0);
    EXPECT_TRUE(back->GetChildren()->empty()) << "the skin-spline node left";
    ASSERT_NE(back->GetSkin(), nullptr);
    EXPECT_EQ(back->FindBone("tip"), 0);
    archive->Release();
}

TEST_F(SplineNodeTest, ASceneWithAMissingOrBrokenLineLoadsWithoutIt) {
    // missing deletes the saved line file; broken overwrites it with a few unrelated bytes.
    for (const char* damage : {"missing", "broken"}) {
        SCOPED_TRACE(damage);
        auto* top = dynamic_cast<INode3D*>(Make(ClassId::SceneNode, nullptr));
        ISpline* spline = NewSpline(kPath, 6, 0);
        CSplineNode* node = NewNode(spline);
        spline->Release();
        node->SetName("path");
        node->SetParent(top);
        const std::string folder = std::string(damage) + "/";
        Platform::CreateDirectory(damage);
        ASSERT_TRUE(SaveSceneFile(m_core, top, (folder + "scene.bin").c_str()));
        top->Release();
        if (std::string(damage) == "missing")
            std::remove((folder + "media/path_0.line").c_str());
        else
            TestKit::WriteFile(folder + "media/path_0.line", "VXSL\x01");
        OpenRequest request;
        request.mode = 2;
        const std::string path = folder + "scene.bin";
        // path lives to the end of the iteration, so the pointer stays valid through Make.
        request.text = path.c_str();
        auto* archive = dynamic_cast<IM2Archive*>(Make(ClassId::M2Archive, &request));
        ASSERT_NE(archive, nullptr);
        auto* back = dynamic_cast<CSplineNode*>(archive->GetNode()->GetChild("path"));
        ASSERT_NE(back, nullptr);
        // Either damage leaves the node loaded with no spline, nothing to render and no skin
        // child, since no skin was saved.
        EXPECT_EQ(back->GetSpline(), nullptr);
        EXPECT_TRUE(back->GetChildren()->empty()) << "no skin named: no skin child";
        EXPECT_FALSE(back->Render(1));
        archive->Release();
    }
}

}  // namespace
}  // namespace Vexa
