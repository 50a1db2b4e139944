// Skinned mesh nodes: binding a skin to the skeleton found among the
// ancestors, bind matrices handed to bind-matrix bones, the deformation of
// positions and normals against a plain per-influence sum, influences that
// cannot be used (missing bones, more than four, weights that are no
// number), the skin node that finishes binding, and picking of the deformed
// mesh. The kernel is also compared with the plain sum over random data.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "animation/at_bone_node.h"
#include "animation/bone_node.h"
#include "animation/clip_fixture.h"
#include "animation/skeleton_node.h"
#include "animation/skin.h"
#include "animation/skinning.h"
#include "geometry/mesh.h"
#include "scene/mesh_node.h"
#include "scene/skin_node.h"

namespace Vexa {
namespace {


MatriX4 QuarterTurnAboutZ() {
    MatriX4 m;
    m._11 = 0;
    m._12 = -1;
    m._21 = 1;
    m._22 = 0;
    return m;
}

bool Near(const Vector3& a, const Vector3& b, float tolerance = 1e-4f) {
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance;
}

// The plain sum the kernel must match: Σ weight · (palette[bone] · p).
Vector3 PlainSkin(const MatriX4* palette, const VertexInfluences& v, const Vector3& p) {
    Vector3 sum(0, 0, 0);
    for (int k = 0; k < VertexInfluences::kCount; ++k)
        sum = sum + TransformCoord(p, palette[v.bone[k]]) * v.weight[k];
    return sum;
}

// An arm of two bones, upper at the origin and lower one unit up, each with
// a bind-matrix bone below it that the skin names; a mesh node under the
// skeleton with six vertices.
class MeshSkinningTest : public testing::Test {
protected:
    void SetUp() override {
        m_skeleton = new CSkeletonNode(nullptr);
        m_skeleton->SetName("arm");
        m_upper = AddBone("upper", m_skeleton, MatriX4());
        m_lower = AddBone("lower", m_upper, TranslationMatrix(0, 1, 0));
        for (CBoneNode* bone : {m_upper, m_lower}) {
            auto* bind = new CATBoneNode(nullptr);
            bind->SetName((std::string(bone->Name()) + "_skin").c_str());
            bind->SetParent(bone);
        }
        m_mesh = new CMesh();
        m_mesh->positions = {{0, 0.5f, 0}, {0, 1.5f, 0}, {0, 1, 0}, {1, 1.5f, 0}, {0, 2, 0}, {0, 1.5f, 1}};
        m_mesh->normals.assign(m_mesh->positions.size(), Vector3(1, 0, 0));
        m_mesh->faces = {{{1, 3, 4}}};
        m_node = new CMeshNode(nullptr);
        m_node->SetName("skin");
        m_node->SetSkeletonName("arm");
        m_node->SetParent(m_skeleton);
        m_node->SetMesh(m_mesh);

        m_skin = new CSkin();
        m_skin->boneNames = {"upper_skin", "lower_skin", "elbow"};
        // Bind matrices: the inverse of each bone's rest place.
        m_skin->binds = {{"upper_skin", MatriX4()}, {"lower_skin", TranslationMatrix(0, -1, 0)}};
        m_skin->influences = {
            {{"upper_skin", 1.0f}},
            {{"lower_skin", 1.0f}},
            {{"upper_skin", 0.5f}, {"lower_skin", 0.5f}},
            {{"elbow", 1.0f}},  // a bone the skeleton lacks: stays where it is
            // six influences: the four heaviest are kept
            {{"upper_skin", 0.01f}, {"lower_skin", 0.4f}, {"upper_skin", 0.02f}, {"lower_skin", 0.3f},
             {"upper_skin", 0.2f}, {"lower_skin", 0.1f}},
            {{"lower_skin", std::nanf("")}, {"lower_skin", 1.0f}},
        };
    }
    void TearDown() override {
        m_skin->Release();
        m_mesh->Release();
        m_skeleton->Release();
    }

    CBoneNode* AddBone(const char* name, INode3D* parent, const MatriX4& rest) {
        auto* bone = new CBoneNode(nullptr);
        bone->SetName(name);
        bone->SetParent(parent);
        bone->SetRestMatrix(&rest);
        return bone;
    }
    void Frame() {
        DC_CONTEXT dc;
        m_skeleton->Update(&dc, 255);
        ASSERT_TRUE(m_node->UpdateBoneMatrices());
        m_node->Skin(1);
    }

    CSkeletonNode* m_skeleton = nullptr;
    CBoneNode* m_upper = nullptr;
    CBoneNode* m_lower = nullptr;
    CMesh* m_mesh = nullptr;
    CMeshNode* m_node = nullptr;
    CSkin* m_skin = nullptr;
};

TEST_F(MeshSkinningTest, ASkinBindsToTheNamedSkeletonAndGivesBindBonesTheirMatrices) {
    ASSERT_TRUE(m_node->ApplySkin(m_skin));
    EXPECT_TRUE(m_node->HasSkin());
    ASSERT_EQ(m_node->Bones().size(), 2u) << "elbow is not in the skeleton";
    auto* lowerBind = dynamic_cast<CATBoneNode*>(m_node->Bones()[1]);
    ASSERT_NE(lowerBind, nullptr);
    EXPECT_FLOAT_EQ(lowerBind->BindMatrix()._24, -1.0f);
    EXPECT_EQ(m_node->FindBone("arm/upper/upper_skin"), 0);
    EXPECT_EQ(m_node->FindBone("lower_skin"), 1);
    EXPECT_EQ(m_node->FindBone("elbow"), -1);
    EXPECT_EQ(m_node->BoneMatrices().size(), 3u) << "one per bone and the identity";
    const VertexInfluences& six = m_node->Influences()[4];
    EXPECT_FLOAT_EQ(six.weight[0], 0.4f);
    EXPECT_FLOAT_EQ(six.weight[1], 0.3f);
    EXPECT_FLOAT_EQ(six.weight[2], 0.2f);
    EXPECT_FLOAT_EQ(six.weight[3], 0.1f);
    EXPECT_FLOAT_EQ(m_node->Influences()[5].weight[0], 1.0f) << "the weight that is no number is dropped";
}

TEST_F(MeshSkinningTest, SkinsThatCannotBindLeaveTheNodeUnbound) {
    CSkin* strangers = new CSkin();
    strangers->boneNames = {"wing", "tail"};
    strangers->influences = {{{"wing", 1.0f}}};
    EXPECT_FALSE(m_node->ApplySkin(strangers)) << "none of its bones is in the skeleton";
    m_node->SetSkeletonName("leg");
    EXPECT_FALSE(m_node->ApplySkin(m_skin)) << "no skeleton of that name";
    EXPECT_FALSE(m_node->HasSkin());
    EXPECT_FALSE(m_node->UpdateBoneMatrices());
    strangers->Release();
}

TEST_F(MeshSkinningTest, TheDeformationFollowsTheBonesInfluenceByInfluence) {
    DC_CONTEXT dc;
    m_skeleton->Update(&dc, 0);  // the bones in place, as a loaded skeleton's are
    ASSERT_TRUE(m_node->ApplySkin(m_skin));
    // The bind-matrix bones follow their new matrices at once: the frame
    // after binding (before any update) already shows the rest pose.
    ASSERT_TRUE(m_node->UpdateBoneMatrices());
    m_node->Skin(1);
    EXPECT_TRUE(Near(m_node->SkinnedPositions()[1], m_mesh->positions[1]));
    Frame();
    for (size_t v = 0; v < m_mesh->positions.size(); ++v)
        EXPECT_TRUE(Near(m_node->SkinnedPositions()[v], m_mesh->positions[v])) << "rest pose, vertex " << v;

    const MatriX4 bent = TranslationMatrix(0, 1, 0) * QuarterTurnAboutZ();
    m_lower->SetRestMatrix(&bent);
    Frame();
    const std::vector<Vector3>& out = m_node->SkinnedPositions();
    EXPECT_TRUE(Near(out[0], Vector3(0, 0.5f, 0))) << "the upper bone did not move";
    EXPECT_TRUE(Near(out[1], Vector3(-0.5f, 1, 0))) << "half a unit along the turned lower bone";
    EXPECT_TRUE(Near(out[2], Vector3(0, 1, 0))) << "the elbow itself stays";
    EXPECT_TRUE(Near(out[3], Vector3(1, 1.5f, 0))) << "a vertex of a missing bone stays where it was bound";
    EXPECT_TRUE(Near(out[5], Vector3(-0.5f, 1, 1)));
    for (size_t v = 0; v < out.size(); ++v) {
        const Vector3 plain = PlainSkin(m_node->BoneMatrices().data(), m_node->Influences()[v], m_mesh->positions[v]);
        EXPECT_TRUE(Near(out[v], plain)) << "vertex " << v;
    }
    EXPECT_TRUE(Near(m_node->SkinnedNormals()[1], Vector3(0, 1, 0))) << "normals turn with the bone";
    EXPECT_TRUE(Near(m_node->SkinnedNormals()[0], Vector3(1, 0, 0)));
}

TEST_F(MeshSkinningTest, PickingHitsTheDeformedMesh) {
    ASSERT_TRUE(m_node->ApplySkin(m_skin));
    const MatriX4 bent = TranslationMatrix(0, 1, 0) * QuarterTurnAboutZ();
    m_lower->SetRestMatrix(&bent);
    Frame();
    // Face (1, 3, 4) turned with the lower bone: its centre is now at
    // x = -0.1, where the face at rest (x >= 0) never was.
    Vector3 hit;
    Vector4 distance;
    const Vector3 from(-0.1f, 1.2333f, 5), to(-0.1f, 1.2333f, -5);
    EXPECT_EQ(m_node->Intersect(&hit, &distance, &from, &to, 1, nullptr), m_node);
    const Vector3 restFrom(0.2f, 1.6f, 5), restTo(0.2f, 1.6f, -5);
    EXPECT_EQ(m_node->Intersect(&hit, &distance, &restFrom, &restTo, 1, nullptr), nullptr);
}

TEST_F(MeshSkinningTest, TheSkinNodeBindsOnceTheSkeletonIsThereAndShowsTheNode) {
    m_node->SetSkin(m_skin);
    EXPECT_FALSE(m_node->IsVisible()) << "hidden while the skin waits";
    DC_CONTEXT dc;
    m_skeleton->Update(&dc, 0);
    EXPECT_TRUE(m_node->IsVisible());
    EXPECT_TRUE(m_node->HasSkin());
    EXPECT_EQ(m_node->GetChildren()->size(), 0u) << "the skin node left";
}

TEST_F(MeshSkinningTest, ACopyTakesTheSkinBoundOrStillWaiting) {
    m_node->SetSkin(m_skin);  // waiting in its skin node
    INode3D* waitingCopy = nullptr;
    ASSERT_TRUE(m_node->Clone(&waitingCopy));
    DC_CONTEXT dc;
    m_skeleton->Update(&dc, 0);
    INode3D* boundCopy = nullptr;
    ASSERT_TRUE(m_node->Clone(&boundCopy));
    for (INode3D* copy : {waitingCopy, boundCopy}) copy->SetParent(m_skeleton);
    m_skeleton->Update(&dc, 0);
    for (INode3D* copy : {waitingCopy, boundCopy}) {
        auto* mesh = dynamic_cast<CMeshNode*>(copy);
        ASSERT_NE(mesh, nullptr);
        EXPECT_TRUE(mesh->HasSkin());
        EXPECT_TRUE(mesh->IsVisible());
        EXPECT_EQ(mesh->Bones().size(), 2u);
    }
}

TEST_F(MeshSkinningTest, ASkinNodeWaitsForTheMeshWithoutCountingTries) {
    auto* waiting = new CMeshNode(nullptr);
    waiting->SetSkeletonName("arm");
    waiting->SetParent(m_skeleton);
    waiting->SetSkin(m_skin);
    DC_CONTEXT dc;
    for (int i = 0; i < 20; ++i) m_skeleton->Update(&dc, 0);
    ASSERT_EQ(waiting->GetChildren()->size(), 1u) << "still waiting for its mesh";
    waiting->SetMesh(m_mesh);
    m_skeleton->Update(&dc, 0);
    EXPECT_TRUE(waiting->IsVisible());
    EXPECT_TRUE(waiting->HasSkin());
    // Without a skeleton of its name it gives up after ten tries with a mesh.
    auto* lost = new CMeshNode(nullptr);
    lost->SetSkeletonName("leg");
    lost->SetParent(m_skeleton);
    lost->SetMesh(m_mesh);
    lost->SetSkin(m_skin);
    for (int i = 0; i < 11; ++i) m_skeleton->Update(&dc, 0);
    EXPECT_EQ(lost->GetChildren()->size(), 0u);
    EXPECT_FALSE(lost->IsVisible());
}

TEST(MeshSkinning, BonesPastWhatAByteAddressesAreLeftOutAndTheirVerticesStayBound) {
    auto* skeleton = new CSkeletonNode(nullptr);
    skeleton->SetName("crowd");
    auto* skin = new CSkin();
    for (int b = 0; b < 300; ++b) {
        auto* bone = new CBoneNode(nullptr);
        bone->SetName(("b" + std::to_string(b)).c_str());
        const MatriX4 rest = TranslationMatrix(0, 0, 1);
        bone->SetRestMatrix(&rest);
        bone->SetParent(skeleton);
        skin->boneNames.push_back(bone->Name());
    }
    skin->influences = {{{"b299", 1.0f}}, {{"b10", 1.0f}}, {{"b299", 0.5f}, {"b0", 0.5f}}};
    auto* mesh = new CMesh();
    mesh->positions = {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
    auto* node = new CMeshNode(nullptr);
    node->SetSkeletonName("crowd");
    node->SetParent(skeleton);
    node->SetMesh(mesh);
    ASSERT_TRUE(node->ApplySkin(skin));
    EXPECT_EQ(node->Bones().size(), 255u);
    EXPECT_EQ(node->BoneMatrices().size(), 256u);
    DC_CONTEXT dc;
    skeleton->Update(&dc, 0);
    ASSERT_TRUE(node->UpdateBoneMatrices());
    node->Skin(1);
    const std::vector<Vector3>& out = node->SkinnedPositions();
    for (const VertexInfluences& v : node->Influences())
        for (uint8_t bone : v.bone) EXPECT_LT(bone, node->BoneMatrices().size()) << "every index within the palette";
    EXPECT_TRUE(Near(out[0], Vector3(1, 0, 0))) << "its only bone did not bind: it stays";
    EXPECT_TRUE(Near(out[1], Vector3(2, 0, 1))) << "moved by b10";
    EXPECT_TRUE(Near(out[2], Vector3(1.5f, 0, 0.5f))) << "half of it moved by b0";
    skeleton->Release();
    mesh->Release();
    skin->Release();
}

// The kernel against the plain per-influence sum over random palettes,
// weights and positions. Mutants it catches: a translation dropped, rows
// and columns swapped, an influence skipped, a weight applied twice.
TEST(SkinVertices, MatchesThePlainSumOverRandomData) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> value(-2.0f, 2.0f), weight(0.0f, 1.0f);
    std::vector<MatriX4> palette(9);
    for (MatriX4& m : palette) {
        float* f = &m._11;
        for (int i = 0; i < 16; ++i) f[i] = value(random);
        m._41 = m._42 = m._43 = 0;
        m._44 = 1;
    }
    const size_t count = 500;
    std::vector<VertexInfluences> influences(count);
    std::vector<Vector3> rest(count), out(count);
    for (size_t v = 0; v < count; ++v) {
        for (int k = 0; k < VertexInfluences::kCount; ++k) {
            influences[v].bone[k] = static_cast<uint8_t>(random() % palette.size());
            influences[v].weight[k] = weight(random);
        }
        rest[v] = Vector3(value(random), value(random), value(random));
    }
    SkinVertices(palette.data(), influences.data(), rest.data(), nullptr, count, out.data(), nullptr);
    for (size_t v = 0; v < count; ++v)
        ASSERT_TRUE(Near(out[v], PlainSkin(palette.data(), influences[v], rest[v]), 1e-3f)) << "vertex " << v;
}

}  // namespace
}  // namespace Vexa
