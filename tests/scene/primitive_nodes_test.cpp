// The engine's own shapes and helpers: generated meshes, boxes, picking by
// each shape, the helper lists, ghost-box visibility, callback matrices and
// the persistence of their class data.

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "geometry/mesh.h"
#include "scene/aabb_ghost_node.h"
#include "scene/aabb_node.h"
#include "scene/bounds/aabb.h"
#include "scene/callback_node.h"
#include "scene/cube_node.h"
#include "scene/cylinder_node.h"
#include "scene/help_nodes.h"
#include "scene/null_node.h"
#include "scene/plane_node.h"
#include "scene/sphere_node.h"
#include "support/quiet_core.h"
#include "support/test_support.h"
#include "vexa/callbacks.h"
#include "vexa/class_ids.h"

namespace Vexa {
namespace {

struct NodeDeleter {
    void operator()(INode3D* node) const { node->Release(); }
};
template <class T>
using Owned = std::unique_ptr<T, NodeDeleter>;

template <class T>
Owned<T> Make() {
    // Every node here is made with a null core.
    return Owned<T>(new T(nullptr));
}

void ExpectNear(const Vector3& a, const Vector3& b, const char* what) {
    // Each axis is checked separately, to within 1e-4.
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

// Generated meshes ---------------------------------------------------------------

struct SphereCase {
    int segments;
    size_t vertices;
    size_t faces;
};

TEST(SphereNode, MeshFollowsTheSegmentCount) {
    auto sphere = Make<CSphereNode>();
    ASSERT_NE(sphere->Mesh(), nullptr);
    EXPECT_EQ(sphere->GetSegments(), 32);
    // By default 32 segments give 450 vertices and 896 faces.
    EXPECT_EQ(sphere->Mesh()->positions.size(), 450u);
    EXPECT_EQ(sphere->Mesh()->faces.size(), 896u);
    // The expected numbers fit 2 + n * r vertices and 2 * n * r faces, with r = (n - 3) / 2
    // rounded down: 9 segments give r = 3, 2 + 27 = 29 vertices and 54 faces, and 32 give r = 14,
    // 450 and 896.
    for (const SphereCase& c : {SphereCase{8, 18, 32}, SphereCase{9, 29, 54}, SphereCase{5, 7, 10}}) {
        ASSERT_TRUE(sphere->SetSegments(c.segments)) << c.segments;
        const LMesh& mesh = *sphere->Mesh();
        EXPECT_EQ(mesh.positions.size(), c.vertices) << c.segments;
        EXPECT_EQ(mesh.faces.size(), c.faces) << c.segments;
        EXPECT_EQ(mesh.normals.size(), c.vertices) << c.segments;
        // The first vertex is the top pole and the last the bottom one.
        ExpectNear(mesh.positions.front(), Vector3(0, 1, 0), "top pole");
        ExpectNear(mesh.positions.back(), Vector3(0, -1, 0), "bottom pole");
        // Every vertex on the unit sphere, every face index inside the mesh.
        for (const Vector3& p : mesh.positions) EXPECT_NEAR(Length(p), 1.0f, 1e-5f) << c.segments;
        for (const MeshFace& f : mesh.faces)
            for (int k = 0; k < 3; ++k) EXPECT_LT(f[k], mesh.positions.size()) << c.segments;
    }
}

TEST(SphereNode, CountsWithoutASphereKeepTheMeshThatWasThere) {
    auto sphere = Make<CSphereNode>();
    ASSERT_TRUE(sphere->SetSegments(8));
    CMesh* before = sphere->Mesh();
    // A count of 4 is refused while 5 is taken, and 100000 is too large; each refusal keeps the
    // same mesh object and the count of 8.
    for (int segments : {INT_MIN, -3, 0, 1, 2, 4, 100000, INT_MAX}) {
        EXPECT_FALSE(sphere->SetSegments(segments)) << segments;
        EXPECT_EQ(sphere->Mesh(), before) << segments;
        EXPECT_EQ(sphere->GetSegments(), 8) << segments;
    }
}

TEST(CylinderNode, MeshComesWithTheFirstSegmentCount) {
    auto cylinder = Make<CylinderNode>();
    // There is no mesh until the first SetSegments, although the count already reads 64.
    EXPECT_EQ(cylinder->Mesh(), nullptr);
    EXPECT_EQ(cylinder->GetSegments(), 64);
    // SetSegments answers the vertex count: 2 * 64 + 2 = 130.
    EXPECT_EQ(cylinder->SetSegments(64), 130);
    const int kMinusX = 32;  // the rim vertex at -x
    const LMesh& mesh = *cylinder->Mesh();
    EXPECT_EQ(mesh.positions.size(), 130u);
    EXPECT_EQ(mesh.faces.size(), 256u);
    // Indices 0 to 127 are rim vertices and the two centres come last: 128 at the bottom, z = 0,
    // and 129 at the top, z = 1.
    ExpectNear(mesh.positions[128], Vector3(0, 0, 0), "bottom centre");
    ExpectNear(mesh.positions[129], Vector3(0, 0, 1), "top centre");
    // Rim vertex k sits k / 64 of a turn from +x at radius 0.5, so vertex 16 is a quarter turn on
    // and vertex 32 half-way round, at -x; vertex 16's x must be exactly zero, not merely close.
    ExpectNear(mesh.positions[0], Vector3(0.5f, 0, 0), "first rim vertex");
    // A quarter turn lands exactly on the axis.
    EXPECT_EQ(mesh.positions[16].x, 0.0f);
    EXPECT_FLOAT_EQ(mesh.positions[16].y, 0.5f);
    // The faces wind inwards; negated, the normals point out of the side.
    EXPECT_GT(mesh.normals[0].x, 0.0f);
    EXPECT_LT(mesh.normals[kMinusX].x, 0.0f);
}

TEST(CylinderNode, CountsWithoutACylinderKeepTheMeshThatWasThere) {
    auto cylinder = Make<CylinderNode>();
    // 2 * 6 + 2 = 14.
    ASSERT_EQ(cylinder->SetSegments(6), 14);
    CMesh* before = cylinder->Mesh();
    for (int segments : {INT_MIN, -1, 0, 1, 2, 20000, INT_MAX}) {
        // A refused count answers 0 and leaves the mesh object and the count as they were.
        EXPECT_EQ(cylinder->SetSegments(segments), 0) << segments;
        EXPECT_EQ(cylinder->Mesh(), before) << segments;
        EXPECT_EQ(cylinder->GetSegments(), 6) << segments;
    }
}

TEST(CubeNode, GridCountsStayBetweenOneAndTheLimit) {
    struct Case {
        int in[3];
        int kept[3];
    };
    const Case cases[] = {
        {{2, 1, 1}, {2, 1, 1}},
        {{0, -4, INT_MIN}, {1, 1, 1}},
        {{INT_MAX, 1024, 1025}, {1024, 1024, 1024}},
    };
    auto cube = Make<CubeNode>();
    EXPECT_EQ(cube->Segments()[0], 1);
    // Counts below 1 become 1 and counts above 1024 become 1024, each axis on its own.
    for (const Case& c : cases) {
        cube->SetSegments(c.in);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(cube->Segments()[i], c.kept[i]) << c.in[0] << " axis " << i;
    }
    // A null array changes nothing: the counts stay at 1024 from the last case.
    cube->SetSegments(nullptr);
    EXPECT_EQ(cube->Segments()[0], 1024);
}

// Boxes ----------------------------------------------------------------------------------

TEST(ShapeNodes, EachAnswersItsOwnBoxUnderTheObjectMatrix) {
    struct Case {
        const char* name;
        INode3D* node;
        Vector3 min, max;
    };
    auto box = Make<CAABBNode>();
    auto cube = Make<CubeNode>();
    auto sphere = Make<CSphereNode>();
    auto cylinder = Make<CylinderNode>();
    auto plane = Make<CPlaneNode>();
    auto ghost = Make<CAABBGhostNode>();
    const Case cases[] = {
        {"box", box.get(), Vector3(0, 0, 0), Vector3(1, 1, 1)},
        {"cube", cube.get(), Vector3(0, 0, 0), Vector3(1, 1, 1)},
        {"sphere", sphere.get(), Vector3(-1, -1, -1), Vector3(1, 1, 1)},
        {"cylinder", cylinder.get(), Vector3(-0.5f, -0.5f, 0), Vector3(0.5f, 0.5f, 1)},
        {"plane", plane.get(), Vector3(0, 0, 0), Vector3(1, 1, 1)},
        {"ghost box", ghost.get(), Vector3(-0.5f, -0.5f, 0), Vector3(0.5f, 0.5f, 1)},
    };
    // Every shape is moved 10 along x, so its box under the object matrix is its own box shifted
    // by 10.
    const MatriX4 move = TranslationMatrix(10, 0, 0);
    const Vector3 shift(10, 0, 0);
    for (const Case& c : cases) {
        c.node->SetLocalTM(&move);
        CAABB out;
        ASSERT_TRUE(c.node->GetAABB(&out, 0)) << c.name;
        ExpectNear(out.GetMinAfterTM(), c.min + shift, c.name);
        ExpectNear(out.GetMaxAfterTM(), c.max + shift, c.name);
        // Flag 4: the box without any matrix.
        ASSERT_TRUE(c.node->GetAABB(&out, 4)) << c.name;
        ExpectNear(out.GetMinAfterTM(), c.min, c.name);
        // Flag 2 with no children: the node's own box is the union.
        ASSERT_TRUE(c.node->GetAABB(&out, 2)) << c.name;
        ExpectNear(out.GetMaxAfterTM(), c.max + shift, c.name);
    }
}

TEST(ShapeNodes, UnionWithFlagTwoTakesTheNodeAndItsDescendants) {
    // The child's unit box sits at x = 5 to 6, so its union with the sphere's -1 to 1 reaches (6,
    // 1, 1).
    auto sphere = Make<CSphereNode>();
    auto* child = new CAABBNode(nullptr);
    const MatriX4 far = TranslationMatrix(5, 0, 0);
    child->SetLocalTM(&far);
    child->SetParent(sphere.get());
    CAABB out;
    ASSERT_TRUE(sphere->GetAABB(&out, 2));
    ExpectNear(out.GetMinAfterTM(), Vector3(-1, -1, -1), "min");
    ExpectNear(out.GetMaxAfterTM(), Vector3(6, 1, 1), "max");
}

// Picking ----------------------------------------------------------------------------------

struct PickCase {
    const char* name;
    Vector3 from, to;
    bool hit;
    float distance;  // world units from `from`, when hit
};

void ExpectPicks(INode3D* node, const std::vector<PickCase>& cases) {
    for (const PickCase& c : cases) {
        Vector3 pos;
        Vector4 hit;
        // Flag 1 only: the node itself, without its children.
        INode3D* found = node->Intersect(&pos, &hit, &c.from, &c.to, 1, nullptr);
        if (!c.hit) {
            EXPECT_EQ(found, nullptr) << c.name;
            // A miss leaves the distance at FLT_MAX.
            EXPECT_EQ(hit.w, FLT_MAX) << c.name;
            continue;
        }
        EXPECT_EQ(found, node) << c.name;
        EXPECT_NEAR(hit.w, c.distance, 1e-3f) << c.name;
    }
}

TEST(ShapeNodes, SphereIsPickedAsASphereNotItsBox) {
    auto sphere = Make<CSphereNode>();
    const MatriX4 move = TranslationMatrix(0, 0, -10);
    sphere->SetLocalTM(&move);
    // The sphere sits at z = -10 with radius 1: from the origin the ray meets it at z = -9, 9
    // units on; 0.9 squared twice is 1.62, more than 1, so that ray passes inside the box but
    // misses the sphere; a ray ending at -8.5 stops short of -9; from the centre the far crossing,
    // at -11, is 1 unit away.
    ExpectPicks(sphere.get(), {
                                  {"straight through the centre", Vector3(0, 0, 0), Vector3(0, 0, -20), true, 9.0f},
                                  {"through a corner of its box only", Vector3(0.9f, 0.9f, 0), Vector3(0.9f, 0.9f, -20),
                                   false, 0},
                                  {"stops short", Vector3(0, 0, 0), Vector3(0, 0, -8.5f), false, 0},
                                  {"from inside: the far crossing", Vector3(0, 0, -10), Vector3(0, 0, -20), true, 1.0f},
                                  {"pointing away", Vector3(0, 0, 0), Vector3(0, 0, 20), false, 0},
                              });
}

TEST(ShapeNodes, BoxCylinderAndPlanePickTheirShapes) {
    auto box = Make<CAABBNode>();
    // From z = 5 the unit box's top face at z = 1 is 4 units away; at x = 2 the ray passes beside
    // it.
    ExpectPicks(box.get(), {
                               {"into the box", Vector3(0.5f, 0.5f, 5), Vector3(0.5f, 0.5f, -5), true, 4.0f},
                               {"beside the box", Vector3(2, 0.5f, 5), Vector3(2, 0.5f, -5), false, 0},
                           });
    auto cylinder = Make<CylinderNode>();
    // The cylinder's top is also at z = 1, 4 units down, and x = 1 lies outside its radius of 0.5.
    ExpectPicks(cylinder.get(), {
                                    {"down onto the top", Vector3(0, 0, 5), Vector3(0, 0, -5), true, 4.0f},
                                    {"beside it", Vector3(1, 0, 5), Vector3(1, 0, -5), false, 0},
                                });
    auto plane = Make<CPlaneNode>();
    // The square lies at z = 0, so each distance is the starting height; the two hits lie on
    // either side of the diagonal x = y.
    ExpectPicks(plane.get(), {
                                 {"first triangle", Vector3(0.8f, 0.2f, 1), Vector3(0.8f, 0.2f, -1), true, 1.0f},
                                 {"second triangle", Vector3(0.2f, 0.8f, 3), Vector3(0.2f, 0.8f, -1), true, 3.0f},
                                 {"outside the square, inside its box", Vector3(1.5f, 0.5f, 1),
                                  Vector3(1.5f, 0.5f, -1), false, 0},
                             });
}

TEST(ShapeNodes, ChildrenAreSearchedWithFlagTwoEvenWhenTheParentIsMissed) {
    auto box = Make<CAABBNode>();
    auto* child = new CSphereNode(nullptr);
    const MatriX4 far = TranslationMatrix(10, 0, 0);
    child->SetLocalTM(&far);
    child->SetParent(box.get());
    const Vector3 from(10, 0, 5), to(10, 0, -5);
    Vector3 pos;
    Vector4 hit;
    // The ray at x = 10 passes beside the parent's unit box, and with flag 1 the child is not
    // searched.
    EXPECT_EQ(box->Intersect(&pos, &hit, &from, &to, 1, nullptr), nullptr);
    EXPECT_EQ(hit.w, FLT_MAX);
    // Flag 3 adds bit 2, which also searches the children: the sphere's top at z = 1 is 4 units
    // below z = 5.
    EXPECT_EQ(box->Intersect(&pos, &hit, &from, &to, 3, nullptr), child);
    EXPECT_NEAR(hit.w, 4.0f, 1e-3f);
    // The nearer of parent and child wins.
    const Vector3 along(-5, 0.5f, 0.5f), past(20, 0.5f, 0.5f);
    // Along x at y = z = 0.5 the box is met at x = 0, 5 units on, while the sphere centred at x =
    // 10 is only reached past x = 9.
    EXPECT_EQ(box->Intersect(&pos, &hit, &along, &past, 3, nullptr), box.get());
}

TEST(ShapeNodes, AHiddenGhostBoxIsNotPickedNorSearched) {
    auto ghost = Make<CAABBGhostNode>();
    auto* child = new CAABBNode(nullptr);
    child->SetParent(ghost.get());
    const Vector3 from(0.2f, 0.2f, 5), to(0.2f, 0.2f, -5);
    Vector3 pos;
    Vector4 hit;
    // The ghost box spans -0.5 to 0.5 in x and y, so the ray at (0.2, 0.2) hits it.
    EXPECT_EQ(ghost->Intersect(&pos, &hit, &from, &to, 3, nullptr), ghost.get());
    ghost->SetVisible(false);
    EXPECT_EQ(ghost->Intersect(&pos, &hit, &from, &to, 3, nullptr), nullptr);
}

// Helpers ---------------------------------------------------------------------------------

TEST(AABBHelpNode, WatchesEachNodeOnceWithAReferenceAndNeverItself) {
    auto helper = Make<CAABBHelpNode>();
    INode3D* a = new CNullNode3D(nullptr);
    INode3D* b = new CNullNode3D(nullptr);
    // Add answers the number of watched nodes: the helper itself is refused, leaving 0, and adding
    // a a second time changes nothing.
    EXPECT_EQ(helper->Add(helper.get()), 0);
    EXPECT_EQ(helper->Add(a), 1);
    EXPECT_EQ(helper->Add(a), 1);
    EXPECT_EQ(helper->Add(b), 2);
    // Two references: the creator's and the helper's.
    EXPECT_EQ(static_cast<CNullNode3D*>(a)->RefCount(), 2);
    // Released by everyone else while watched: the helper keeps them.
    a->Release();
    b->Release();
    CAABB out;
    ASSERT_TRUE(helper->GetAABB(&out, 0));
    // Both null nodes sit at the origin, and the minimum of their union is -0.5 on each axis.
    ExpectNear(out.GetMinAfterTM(), Vector3(-0.5f, -0.5f, -0.5f), "union");
    helper->Clear();
    EXPECT_TRUE(helper->GetNodes()->empty());
    // With nothing watched there is no box.
    EXPECT_FALSE(helper->GetAABB(&out, 0));
}

TEST(AABBHelpNode, RemoveTakesTheFirstMatchAndTheEmptyEntriesAfterIt) {
    auto helper = Make<CAABBHelpNode>();
    INode3D* a = new CNullNode3D(nullptr);
    INode3D* b = new CNullNode3D(nullptr);
    // null, a, null, b, null (duplicates of null are refused like any other).
    helper->Add(nullptr);
    helper->Add(a);
    helper->GetNodes()->push_back(nullptr);
    helper->Add(b);
    helper->GetNodes()->push_back(nullptr);
    helper->Remove(a);
    // Removing a also takes every null after it, even the one past b: null, a, null, b, null
    // becomes null, b.
    EXPECT_EQ(*helper->GetNodes(), (std::vector<INode3D*>{nullptr, b}));
    // The helper's reference to a has been given back.
    EXPECT_EQ(static_cast<CNullNode3D*>(a)->RefCount(), 1);
    helper->Remove(a);  // not watched: nothing happens
    EXPECT_EQ(helper->GetNodes()->size(), 2u);
    a->Release();
    b->Release();
}

TEST(LineHelpNode, PointsAreKeptByExactPosition) {
    auto line = Make<CLineHelpNode>();
    const Vector3 p(1, 2, 3), q(4, 5, 6), nearP(1, 2, 3.0001f);
    const Vector4 red(1, 0, 0, 1), blue(0, 0, 1, 1);
    EXPECT_EQ(line->Add(&p, 2, &red), 0);
    EXPECT_EQ(line->Add(&q, 1, &blue), 1);
    // The same exact position answers the existing index 0 and keeps the first width and colour.
    EXPECT_EQ(line->Add(&p, 9, &blue), 0);
    EXPECT_EQ(line->Points()[0].width, 2.0f);
    EXPECT_EQ(line->Points()[0].colour, red);
    // A point off by 0.0001 in z counts as a new one.
    EXPECT_EQ(line->Add(&nearP, 1, &red), 2);
    EXPECT_EQ(line->Add(nullptr, 1, &red), -1);

    // Set accepts indices 0 to 2 and refuses a null position; after it, points 0 and 1 both lie at
    // p.
    EXPECT_TRUE(line->Set(1, &p, 3, &red));
    EXPECT_FALSE(line->Set(3, &p, 3, &red));
    EXPECT_FALSE(line->Set(-1, &p, 3, &red));
    EXPECT_FALSE(line->Set(0, nullptr, 3, &red));
    line->Remove(&p);  // both points now at p go
    ASSERT_EQ(line->Points().size(), 1u);
    EXPECT_EQ(line->Points()[0].position, nearP);
    CAABB out;
    // A line helper answers no box, even with points in it.
    EXPECT_FALSE(line->GetAABB(&out, 0));
}

TEST(HelpNodes, AreLeftOutOfSavedFilesAndCannotBeCloned) {
    auto line = Make<CLineHelpNode>();
    auto boxes = Make<CAABBHelpNode>();
    auto ghost = Make<CAABBGhostNode>();
    for (INode3D* node : {static_cast<INode3D*>(line.get()), static_cast<INode3D*>(boxes.get()),
                          static_cast<INode3D*>(ghost.get())}) {
        // Save answers false here even with a null file.
        EXPECT_FALSE(node->Save(nullptr)) << node->ClassID();
        INode3D* copy = nullptr;
        EXPECT_FALSE(node->Clone(&copy)) << node->ClassID();
        EXPECT_EQ(copy, nullptr);
    }
}

// Ghost boxes -------------------------------------------------------------------------------

class GhostBoxTest : public testing::Test {
protected:
    void SetUp() override {
        m_dir = std::make_unique<TestKit::ScopedWorkDir>(testing::UnitTest::GetInstance()->current_test_info()->name());
        m_core = std::make_unique<TestKit::QuietCore>();
    }
    // A box standing in for a frustum: the core keeps its own reference.
    IAABB* SetFrustum(int slot, const Vector3& min, const Vector3& max) {
        auto* box = new CAABB(&min, &max, &m_identity);
        (*m_core)->SetFrustum(box, slot);
        // The test's reference is given back at once, so the returned pointer stays usable only
        // through the core's reference.
        box->Release();
        return box;
    }

    MatriX4 m_identity;
    std::unique_ptr<TestKit::ScopedWorkDir> m_dir;
    std::unique_ptr<TestKit::QuietCore> m_core;
};

TEST_F(GhostBoxTest, AnswersEachFrustumByItsVisibilityBoxAtTheLastUpdate) {
    IAABB* near = SetFrustum(0, Vector3(-2, -2, -2), Vector3(2, 2, 2));
    IAABB* far = SetFrustum(1, Vector3(50, 50, 50), Vector3(60, 60, 60));
    Owned<CAABBGhostNode> ghost(new CAABBGhostNode(*m_core));
    DC_CONTEXT dc{};
    // Update records which frustums the ghost box meets, and TestVisible answers from that record.
    ghost->Update(&dc, 0);
    // At the origin the ghost box meets the frustum from -2 to 2 but not the one from 50 to 60.
    EXPECT_TRUE(ghost->TestVisible(near));
    EXPECT_FALSE(ghost->TestVisible(far));
    CAABB other;
    // A box the core does not hold as a frustum is never answered visible, and neither is null.
    EXPECT_FALSE(ghost->TestVisible(&other));
    EXPECT_FALSE(ghost->TestVisible(nullptr));

    // Moved into the far frustum: the answers change at the next Update.
    const MatriX4 move = TranslationMatrix(55, 55, 55);
    ghost->SetLocalTM(&move);
    EXPECT_TRUE(ghost->TestVisible(near));
    ghost->Update(&dc, 0);
    EXPECT_FALSE(ghost->TestVisible(near));
    EXPECT_TRUE(ghost->TestVisible(far));

    // A node that names the ghost box is seen exactly where the box is.
    auto* node = new CNullNode3D(*m_core);
    node->SetGhost(ghost.get());
    EXPECT_TRUE(node->GetGhost()->TestVisible(far));
    EXPECT_FALSE(node->GetGhost()->TestVisible(near));
    node->Release();
}

TEST_F(GhostBoxTest, UpdateWithoutFrustumsAnswersFalseEverywhere) {
    Owned<CAABBGhostNode> ghost(new CAABBGhostNode(*m_core));
    DC_CONTEXT dc{};
    EXPECT_TRUE(ghost->Update(&dc, 0));
    EXPECT_FALSE(ghost->TestVisible(nullptr));
    // Its own ghost answers nothing for the null volume: Cull stops at once.
    auto* child = new CNullNode3D(*m_core);
    child->SetParent(ghost.get());
    EXPECT_TRUE(ghost->Cull(7));
    // The child keeps whatever stamp it had; it never receives 7.
    EXPECT_NE(child->CullStamp(), 7);
}

// Callback nodes ----------------------------------------------------------------------------

// Places the node at a fixed offset from its parent, or declines.
class OffsetCallback final : public Counted<ICallbackNodeCBE> {
public:
    // Counts every call and records the node asked; when answering, places the node at the
    // parent's matrix times a shift of offset along x.
    bool OnCalculateNodeTM(MatriX4* out, const MatriX4* parent, const MatriX4*, INode3D* node) override {
        ++calls;
        lastNode = node;
        if (!answer) return false;
        *out = *parent * TranslationMatrix(offset, 0, 0);
        return true;
    }
    bool answer = true;
    float offset = 3.0f;
    int calls = 0;
    INode3D* lastNode = nullptr;
};

TEST(CallbackNode, TakesItsMatrixFromTheCallbackAtEveryUpdate) {
    auto root = Make<CNullNode3D>();
    auto* node = new CallbackNode(nullptr);
    node->SetParent(root.get());
    auto* child = new CNullNode3D(nullptr);
    child->SetParent(node);
    const MatriX4 childLocal = TranslationMatrix(0, 1, 0);
    child->SetLocalTM(&childLocal);
    auto* callback = new OffsetCallback();
    node->SetCallback(callback);
    DC_CONTEXT dc{};

    root->Update(&dc, 0);
    // The root is at identity, so the node is at (3, 0, 0), and the child's local (0, 1, 0) puts
    // it at (3, 1, 0).
    EXPECT_EQ(node->GetNodeTM(), TranslationMatrix(3, 0, 0));
    EXPECT_EQ(child->GetNodeTM(), TranslationMatrix(3, 1, 0));
    EXPECT_EQ(callback->lastNode, node);
    // The callback node is left with every dirty bit set after Update.
    EXPECT_EQ(node->DirtyMask(), 255);

    // Nothing else changed: the next update still asks and moves the child.
    callback->offset = 7.0f;
    root->Update(&dc, 0);
    EXPECT_EQ(child->GetNodeTM(), TranslationMatrix(7, 1, 0));

    // Declined: local followed by the parent.
    callback->answer = false;
    const MatriX4 local = TranslationMatrix(0, 0, 2);
    node->SetLocalTM(&local);
    root->Update(&dc, 0);
    // Declined, the node's matrix is its local matrix under the root's identity, so it equals
    // local.
    EXPECT_EQ(node->GetNodeTM(), local);

    // A copy shares the callback.
    INode3D* copy = nullptr;
    ASSERT_TRUE(node->Clone(&copy));
    EXPECT_EQ(static_cast<CallbackNode*>(copy)->GetCallback(), callback);
    // Three references: the test's, the node's and the copy's.
    EXPECT_EQ(callback->RefCount(), 3);
    copy->Release();
    callback->Release();
}

TEST(CallbackNode, BoxIsTheUnionOfItsVisibleDescendantsOnly) {
    auto node = Make<CallbackNode>();
    CAABB out;
    // With no children there is no box.
    EXPECT_FALSE(node->GetAABB(&out, 0));
    auto* shown = new CAABBNode(nullptr);
    shown->SetParent(node.get());
    auto* hidden = new CSphereNode(nullptr);
    const MatriX4 far = TranslationMatrix(100, 0, 0);
    hidden->SetLocalTM(&far);
    hidden->SetVisible(false);
    hidden->SetParent(node.get());
    ASSERT_TRUE(node->GetAABB(&out, 0));
    ExpectNear(out.GetMinAfterTM(), Vector3(0, 0, 0), "min");
    // The hidden sphere at x = 100 is left out, so only the visible unit box from 0 to 1 counts.
    ExpectNear(out.GetMaxAfterTM(), Vector3(1, 1, 1), "max");
}

}  // namespace
}  // namespace Vexa
