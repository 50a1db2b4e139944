// The strip tail: a trail built by sampling its source's points row by row
// while the bone that carries the source plays a clip, and the defined
// answers when the tree above the source, the clip or the source is wrong.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "animation/bone_node.h"
#include "animation/clip_fixture.h"
#include "animation/skeleton_node.h"
#include "geometry/mesh.h"
#include "scene/mesh_node.h"
#include "scene/null_node.h"
#include "scene/scene_node.h"
#include "scene/strip_tail_node.h"
#include "vexa/bone_animation.h"
#include "vexa/class_ids.h"

namespace Vexa {
namespace {

// scene > skeleton > bone "hand" > source (a mesh node showing a line of
// points), with the clip "swing" moving the hand from x = 0 to x = 3 in one
// second at 30 frames a second; the strip tail hangs under the scene.
class StripTailTest : public testing::Test {
public:
    void SetUp() override {
        m_scene = new CSceneNode(nullptr);
        m_skeleton = new CSkeletonNode(nullptr);
        m_skeleton->SetParent(m_scene);
        m_bone = new CBoneNode(nullptr);
        m_bone->SetName("hand");
        m_bone->SetParent(m_skeleton);
        m_source = new CMeshNode(nullptr);
        SetLine(m_source, 2);
        m_source->SetParent(m_bone);
        // The skeleton's clip list takes over the creation reference.
        m_skeleton->GetAnimation()->push_back(TestKit::NewClip("swing", 1.0f, {"hand"}, {0.0f, 3.0f}));
        m_strip = new CStripTailNode(nullptr);
        m_strip->SetParent(m_scene);
        m_strip->SetSource(m_source);
    }
    void TearDown() override {
        if (m_strip != nullptr) m_strip->SetParent(nullptr), m_strip->Release();
        if (m_scene != nullptr) m_scene->Release();
    }

    // A mesh of count points up the y axis, 0.5 apart.
    static void SetLine(CMeshNode* node, int count) {
        auto* mesh = new CMesh();
        for (int i = 0; i < count; ++i) mesh->positions.emplace_back(0.0f, 0.5f * float(i), 0.0f);
        node->SetMesh(mesh);
        mesh->Release();
    }

    CSceneNode* m_scene = nullptr;
    CSkeletonNode* m_skeleton = nullptr;
    CBoneNode* m_bone = nullptr;
    CMeshNode* m_source = nullptr;
    CStripTailNode* m_strip = nullptr;
};

TEST_F(StripTailTest, RowsFollowTheSourceThroughTheClip) {
    ASSERT_TRUE(m_strip->BuildTrail(m_source, "swing"));
    const int R = m_strip->Rows(), C = m_strip->Columns();
    EXPECT_EQ(R, 300);  // rate 30 x 1 s x 10
    EXPECT_EQ(C, 2);
    const CMesh& trail = *m_strip->Trail();
    EXPECT_EQ(trail.name, "strip.tail");
    ASSERT_EQ(trail.positions.size(), size_t(R * C));
    ASSERT_EQ(trail.faces.size(), size_t(2 * (C - 1) * (R - 1)));
    ASSERT_EQ(trail.subsets.size(), 1u);
    EXPECT_EQ(trail.subsets[0].count, trail.faces.size());
    // Row j is the source at time j / (R - 1): the hand at x = 3 t.
    for (int j : {0, 1, 60, 150, 297}) {
        const float t = float(j) / float(R - 1);
        for (int i = 0; i < C; ++i) {
            const Vector3& p = trail.positions[size_t(j * C + i)];
            EXPECT_NEAR(p.x, 3.0f * t, 0.02f) << "row " << j;
            EXPECT_NEAR(p.y, 0.5f * float(i), 1e-4f) << "row " << j;
        }
        EXPECT_NEAR(trail.texCoords[0][size_t(j * C + 1)].y, t, 1e-5f);
    }
    // The two triangles of cell (j, i) share the diagonal from (j, i + 1) to (j + 1, i).
    const MeshFace& a = trail.faces[2 * (5 * (C - 1) + 0)];
    const MeshFace& b = trail.faces[2 * (5 * (C - 1) + 0) + 1];
    EXPECT_EQ(a[0], 5 * C);
    EXPECT_EQ(a[1], 5 * C + 1);
    EXPECT_EQ(a[2], 6 * C);
    EXPECT_EQ(b[0], 6 * C);
    EXPECT_EQ(b[1], 5 * C + 1);
    EXPECT_EQ(b[2], 6 * C + 1);
    EXPECT_NE(m_strip->Followed(), nullptr);
}

TEST_F(StripTailTest, AWrongTreeClipOrSourceLeavesTheTrailAsItWas) {
    ASSERT_TRUE(m_strip->BuildTrail(m_source, "swing"));
    CMesh* built = m_strip->Trail();
    struct Case {
        const char* what;
        void (*arrange)(StripTailTest&);
        const char* clip;
    };
    const Case cases[] = {
        {"a clip nobody has", [](StripTailTest&) {}, "jump"},
        {"no name", [](StripTailTest&) {}, nullptr},
        {"a source with one point", [](StripTailTest& f) { SetLine(f.m_source, 1); }, "swing"},
        {"a source without a mesh", [](StripTailTest& f) { f.m_source->SetMesh(nullptr); }, "swing"},
        {"more points than a mesh holds", [](StripTailTest& f) { SetLine(f.m_source, 300); }, "swing"},
        {"a clip of no length",
         [](StripTailTest& f) {
             static_cast<CBoneAnimationDesc*>(f.m_skeleton->GetAnimation()->front()->GetDesc())->Timing()->duration = 0;
         },
         "swing"},
        {"a source straight under the skeleton", [](StripTailTest& f) { f.m_source->SetParent(f.m_skeleton); },
         "swing"},
        {"no scene above", [](StripTailTest& f) { f.m_skeleton->SetParent(nullptr); }, "swing"},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        ASSERT_TRUE(m_strip->BuildTrail(m_source, "swing")) << c.what;
        built = m_strip->Trail();
        c.arrange(*this);
        CSkeletonNode* detached = m_skeleton->GetParent() == nullptr ? m_skeleton : nullptr;
        EXPECT_FALSE(m_strip->BuildTrail(m_source, c.clip)) << c.what;
        EXPECT_EQ(m_strip->Trail(), built) << c.what;
        EXPECT_EQ(m_strip->Rows(), 300) << c.what;
        if (detached != nullptr) detached->Release();
    }
    EXPECT_FALSE(m_strip->BuildTrail(nullptr, "swing"));
}

TEST_F(StripTailTest, ASourceThatLeavesItsTreeStaysUsableUntilTheStripLetsGo) {
    ASSERT_TRUE(m_strip->BuildTrail(m_source, "swing"));
    // The scene and everything under it go, the strip tail first detached.
    m_strip->SetParent(nullptr);
    m_scene->Release();
    m_scene = nullptr;
    // The strip still holds its source and the bone; the bone's clip ended
    // with its skeleton, so there is nothing left to draw.
    EXPECT_EQ(m_strip->GetSource()->ClassID(), ClassId::MeshNode);
    EXPECT_EQ(m_strip->Followed(), nullptr);
    EXPECT_TRUE(m_strip->Render(8));
    m_strip->SetSource(nullptr);
    EXPECT_EQ(m_strip->GetSource(), nullptr);
    EXPECT_FALSE(m_strip->BuildTrail(nullptr, "swing"));
}

TEST_F(StripTailTest, IsStoredAsAPlainNodeAndNeverPickedNorCloned) {
    EXPECT_EQ(m_strip->ClassID(), ClassId::NullNode);
    INode3D* copy = nullptr;
    EXPECT_FALSE(m_strip->Clone(&copy));
    const Vector3 from(0, 0, 5), to(0, 0, -5);
    Vector3 pos;
    Vector4 hit;
    EXPECT_EQ(m_strip->Intersect(&pos, &hit, &from, &to, 3, nullptr), nullptr);
    CAABB box;
    EXPECT_FALSE(m_strip->GetAABB(&box, 0));
}

}  // namespace
}  // namespace Vexa
