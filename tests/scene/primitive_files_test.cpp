// Saving and loading the engine's own node classes: a scene holding one node
// of every class the node factory makes comes back whole, help points keep
// their records, and damaged class data and unknown classes in a stored
// tree give defined results.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "geometry/mesh.h"
#include "io/file.h"
#include "scene/callback_node.h"
#include "scene/cube_node.h"
#include "scene/cylinder_node.h"
#include "scene/help_nodes.h"
#include "scene/help_point.h"
#include "scene/node_factory.h"
#include "scene/null_node.h"
#include "scene/point_node.h"
#include "scene/sphere_node.h"
#include "support/memory_file.h"
#include "support/quiet_core.h"
#include "support/test_support.h"
#include "vexa/class_ids.h"
#include "vexa/factory_manager.h"

namespace Vexa {
namespace {

struct NodeDeleter {
    // Gives the node back through Release rather than delete.
    void operator()(INode3D* node) const { node->Release(); }
};
using NodePtr = std::unique_ptr<INode3D, NodeDeleter>;

HelpPointRecord Record(uint8_t fill) {
    HelpPointRecord record;
    // Every byte of the record is set to fill, so any byte read back tells which record it came
    // from.
    std::memset(record.bytes, fill, sizeof record.bytes);
    return record;
}

class PrimitiveFileTest : public testing::Test {
protected:
    void SetUp() override {
        m_dir = std::make_unique<TestKit::ScopedWorkDir>(testing::UnitTest::GetInstance()->current_test_info()->name());
        m_quietCore = std::make_unique<TestKit::QuietCore>();
        m_core = m_quietCore->get();
    }

    INode3D* Create(int classId) {
        IUnknow* made = nullptr;
        IUnknow* noData = nullptr;
        // A null data pointer asks for the class with no extra data; a non-zero answer from Query
        // means nothing was made.
        if (m_core->GetFactoryManager()->Query(&made, classId, &noData) != 0) return nullptr;
        // Anything made that is not a node comes back as null.
        return dynamic_cast<INode3D*>(made);
    }

    std::string Save(INode3D* node) { return TestKit::SavedBytes(node); }

    NodePtr Load(const std::string& bytes) {
        // The bytes are loaded into a fresh null node that becomes the stored tree's root; on a
        // failed load it is released and null comes back.
        NodePtr node(new CNullNode3D(m_core));
        if (!TestKit::LoadFromBytes(node.get(), bytes)) return nullptr;
        return node;
    }

    std::unique_ptr<TestKit::ScopedWorkDir> m_dir;
    std::unique_ptr<TestKit::QuietCore> m_quietCore;
    Core* m_core = nullptr;
};

// Every id the node factory answers, made through the core and stored
// under one root with its class data changed from the defaults.
TEST_F(PrimitiveFileTest, ASceneWithEveryFactoryClassComesBackWhole) {
    const int ids[] = {ClassId::AABBNode,       ClassId::BoneNode,       ClassId::CameraNode,   ClassId::CylinderNode,
                       ClassId::CubeNode,       ClassId::EnvironmentNode, ClassId::LightNode,    ClassId::MeshNode,
                       ClassId::NullNode,       ClassId::PointNode,      ClassId::PlaneNode,    ClassId::ProjectorNode,
                       ClassId::SkeletonNode,   ClassId::SceneNode,      ClassId::SphereNode,   ClassId::TerrainNode,
                       ClassId::SplineNode,     ClassId::WaterNode,      ClassId::ReferenceNode, ClassId::ATBoneNode,
                       ClassId::CallbackNode,   ClassId::CallbackBoneNode, ClassId::SkeletonNode2, ClassId::FogNode};
    NodePtr root(new CNullNode3D(m_core));
    std::vector<int> stored;
    // Ids the factory refuses are skipped and left out of stored, so stored lists the children in
    // the order they were added.
    for (int id : ids) {
        INode3D* node = Create(id);
        if (node == nullptr) continue;  // a class another part of the engine has yet to build
        node->SetName(("node" + std::to_string(id)).c_str());
        // Each node is placed by its own id, so a child that came back under another class or name
        // would also carry the wrong matrix.
        const MatriX4 place = TranslationMatrix(float(id), 1, 2);
        node->SetLocalTM(&place);
        node->SetParent(root.get());
        stored.push_back(id);
    }
    // At least ten classes must have been made for the round trip to mean anything.
    ASSERT_GE(stored.size(), 10u);
    const int counts[3] = {2, 3, 4};
    // The names are built from class ids, so these lookups reach the cube, sphere and cylinder
    // made in the loop.
    dynamic_cast<CubeNode*>(root->GetChild("node207"))->SetSegments(counts);
    dynamic_cast<CSphereNode*>(root->GetChild("node218"))->SetSegments(9);
    dynamic_cast<CylinderNode*>(root->GetChild("node206"))->SetSegments(12);
    auto* help = new CHelpPoint();
    help->Handle()->name = "muzzle";
    help->Handle()->points = {Record(1), Record(2)};
    // The point node takes its own reference to the help point, so the test's reference can be
    // given back on the next line.
    dynamic_cast<CPointNode*>(root->GetChild("node212"))->SetHelpPoint(help);
    help->Release();
    // A helper among them is left out of the file.
    (new CLineHelpNode(m_core))->SetParent(root.get());

    NodePtr loaded = Load(Save(root.get()));
    ASSERT_NE(loaded, nullptr);
    // The line helper was never counted in stored, so an equal count also shows it is not in the
    // file.
    ASSERT_EQ(loaded->GetChildren()->size(), stored.size());
    for (size_t i = 0; i < stored.size(); ++i) {
        INode3D* node = (*loaded->GetChildren())[i];
        const int expected = stored[i];
        EXPECT_EQ(node->ClassID(), expected);
        EXPECT_EQ(std::string(node->Name()), "node" + std::to_string(expected));
        // Exact equality: each matrix must survive the round trip unchanged.
        EXPECT_EQ(node->GetLocalTM(), TranslationMatrix(float(expected), 1, 2)) << expected;
    }
    const int* cube = dynamic_cast<CubeNode*>(loaded->GetChild("node207"))->Segments();
    EXPECT_EQ(std::vector<int>(cube, cube + 3), (std::vector<int>{2, 3, 4}));
    auto* sphere = dynamic_cast<CSphereNode*>(loaded->GetChild("node218"));
    EXPECT_EQ(sphere->GetSegments(), 9);
    // Nine segments give 29 vertices, the same as a sphere built with SetSegments(9).
    EXPECT_EQ(sphere->Mesh()->positions.size(), 29u);
    auto* cylinder = dynamic_cast<CylinderNode*>(loaded->GetChild("node206"));
    ASSERT_NE(cylinder->Mesh(), nullptr);
    // Twelve segments give 2 * 12 + 2 = 26 vertices: two rims and two centres.
    EXPECT_EQ(cylinder->Mesh()->positions.size(), 26u);
    IHelpPoint* loadedHelp = dynamic_cast<IPointNode*>(loaded->GetChild("node212"))->GetHelpPoint();
    ASSERT_NE(loadedHelp, nullptr);
    EXPECT_EQ(loadedHelp->Handle()->name, "muzzle");
    ASSERT_EQ(loadedHelp->Handle()->points.size(), 2u);
    // With four records in the 128 stored bytes each is 32 long, so byte 31 is the last byte of
    // record 1, which was filled with 2.
    EXPECT_EQ(loadedHelp->Handle()->points[1].bytes[31], 2);

    // Each of the engine's own shapes, points and callback nodes saves to
    // the very same bytes again.
    for (int id : {ClassId::AABBNode, ClassId::CylinderNode, ClassId::CubeNode, ClassId::PointNode,
                   ClassId::PlaneNode, ClassId::SphereNode, ClassId::CallbackNode}) {
        const std::string name = "node" + std::to_string(id);
        // The loaded node and the original must save to identical bytes.
        EXPECT_EQ(Save(loaded->GetChild(name.c_str())), Save(root->GetChild(name.c_str()))) << id;
    }
}

TEST_F(PrimitiveFileTest, UnknownClassesInsideAStoredTreeAreSkippedByTheirLength) {
    NodePtr root(new CNullNode3D(m_core));
    INode3D* sphere = Create(ClassId::SphereNode);
    sphere->SetName("before");
    sphere->SetParent(root.get());
    INode3D* cube = Create(ClassId::CubeNode);
    cube->SetName("after");
    cube->SetParent(root.get());
    std::string bytes = Save(root.get());
    // The first child's class id (just after the root's fixed record and
    // child count) becomes one that no factory makes, then one that names
    // no node at all.
    const size_t firstChild = 4 + 4 + 2 + 1 + 64 + 64 + 24 + 4;
    for (int32_t unknown : {216, 4242, ClassId::Device}) {
        std::string changed = bytes;
        std::memcpy(&changed[firstChild], &unknown, sizeof unknown);
        // The loader must step over the changed child by its stored length and go on to the next
        // one rather than fail the whole load.
        NodePtr loaded = Load(changed);
        ASSERT_NE(loaded, nullptr) << unknown;
        ASSERT_EQ(loaded->GetChildren()->size(), 1u) << unknown;
        EXPECT_STREQ((*loaded->GetChildren())[0]->Name(), "after") << unknown;
    }
}

// Help points: the stored form is the name, the count and 128 bytes.
TEST(HelpPoint, StoresFourRecordsAndKeepsTheCountItWasGiven) {
    struct Case {
        const char* what;
        int records;
        size_t storedSize;
        int kept;
    };
    // The name "p" takes 2 + 1 bytes and the count 4; once there is any record, exactly 128 bytes
    // follow, room for four.
    const Case cases[] = {
        {"none", 0, 2 + 1 + 4, 0},
        {"one, padded", 1, 2 + 1 + 4 + 128, 1},
        {"four", 4, 2 + 1 + 4 + 128, 4},
        {"six, the last two empty after loading", 6, 2 + 1 + 4 + 128, 6},
    };
    for (const Case& c : cases) {
        CHelpPoint saved;
        saved.Handle()->name = "p";
        for (int i = 0; i < c.records; ++i) saved.Handle()->points.push_back(Record(uint8_t(i + 1)));
        const std::string bytes = TestKit::SavedBytes(&saved);
        EXPECT_EQ(bytes.size(), c.storedSize) << c.what;
        CHelpPoint loaded;
        ASSERT_TRUE(TestKit::LoadFromBytes(&loaded, bytes)) << c.what;
        EXPECT_EQ(loaded.Handle()->name, "p") << c.what;
        // The count read back is the count given, not the number of records stored: one record
        // keeps 1, six keep 6.
        ASSERT_EQ(loaded.Handle()->points.size(), size_t(c.kept)) << c.what;
        // Only the first four records carry their fill; records 4 and 5 of the six come back
        // zeroed.
        for (int i = 0; i < c.kept; ++i)
            EXPECT_EQ(loaded.Handle()->points[i].bytes[0], i < 4 ? i + 1 : 0) << c.what << " record " << i;
    }
}

TEST(HelpPoint, CorruptListsAreRefusedAndLeaveTheHelpPointAsItWas) {
    CHelpPoint good;
    good.Handle()->name = "keep";
    good.Handle()->points = {Record(7), Record(8)};
    const std::string whole = TestKit::SavedBytes(&good);
    // A one-character name in the 2 + 1 byte form above, then the count, then payload bytes of 5.
    auto withCount = [](int32_t count, size_t payload) {
        std::string bytes("\x01\x00q", 3);
        bytes.append(reinterpret_cast<const char*>(&count), 4);
        bytes.append(payload, '\x05');
        return bytes;
    };
    std::vector<TestKit::CorruptBytes> cases = {
        {"negative count", withCount(-1, 128)},
        {"count far beyond any list", withCount(0x7FFFFFFF, 128)},
        {"count just past the limit", withCount(CHelpPoint::kMaxRecords + 1, 128)},
        {"records cut short", withCount(2, 100)},
        {"no records after a count", withCount(1, 0)},
    };
    // Every prefix of the good file, from empty to one byte short, must be refused as well.
    for (size_t length = 0; length < whole.size(); ++length)
        cases.push_back({"cut", whole.substr(0, length)});
    for (const TestKit::CorruptBytes& c : cases) {
        CHelpPoint target;
        // The target is loaded from the good bytes first, so after the failed load it must still
        // hold the name "keep" and two records.
        ASSERT_TRUE(TestKit::LoadFromBytes(&target, whole));
        EXPECT_FALSE(TestKit::LoadFromBytes(&target, c.bytes)) << c.what << " " << c.bytes.size();
        EXPECT_EQ(target.Handle()->name, "keep") << c.what;
        EXPECT_EQ(target.Handle()->points.size(), 2u) << c.what;
    }
}

TEST_F(PrimitiveFileTest, APointNodeWithACorruptHelpPointFailsItsLoadWithoutHarm) {
    NodePtr root(new CNullNode3D(m_core));
    auto* point = new CPointNode(m_core);
    point->SetName("point");
    point->SetParent(root.get());
    auto* after = new CNullNode3D(m_core);
    after->SetName("after");
    after->SetParent(root.get());
    std::string bytes = Save(root.get());
    // The point node's help point count: after its own record (no children)
    // and the empty help point's name.
    const size_t pointRecord = (4 + 4 + 2 + 1 + 64 + 64 + 24 + 4) + 8;
    // 175 + 174 = 349.
    const size_t countAt = pointRecord + 4 + 4 + 2 + 5 + 1 + 64 + 64 + 24 + 4 + 2;
    int32_t count = 0;
    std::memcpy(&count, &bytes[countAt], 4);
    // Reading 0 here checks the offset before the count is overwritten with -7.
    ASSERT_EQ(count, 0);
    count = -7;
    std::memcpy(&bytes[countAt], &count, 4);
    NodePtr loaded = Load(bytes);
    ASSERT_NE(loaded, nullptr);
    // The point node whose help point fails is left out, while the root and its other child still
    // load.
    EXPECT_EQ(loaded->GetChild("point"), nullptr);
    EXPECT_NE(loaded->GetChild("after"), nullptr);
}

TEST_F(PrimitiveFileTest, DamagedSegmentCountsLoadAUsableShape) {
    NodePtr root(new CNullNode3D(m_core));
    INode3D* cylinder = Create(ClassId::CylinderNode);
    cylinder->SetParent(root.get());
    dynamic_cast<CylinderNode*>(cylinder)->SetSegments(10);
    std::string bytes = Save(root.get());
    // The count is the last four bytes of the file.
    for (int32_t bad : {0, -5, 1 << 30}) {
        // Zero, a negative and 1 << 30 are all written in turn, and each must load a cylinder with
        // a mesh and the default count.
        std::memcpy(&bytes[bytes.size() - 4], &bad, 4);
        NodePtr loaded = Load(bytes);
        ASSERT_NE(loaded, nullptr) << bad;
        auto* copy = dynamic_cast<CylinderNode*>((*loaded->GetChildren())[0]);
        ASSERT_NE(copy->Mesh(), nullptr) << bad;
        EXPECT_EQ(copy->GetSegments(), CylinderNode::kDefaultSegments) << bad;
    }
}

TEST_F(PrimitiveFileTest, ClonesKeepTheClassData) {
    auto* cube = new CubeNode(m_core);
    const int counts[3] = {3, 1, 2};
    cube->SetSegments(counts);
    auto* point = new CPointNode(m_core);
    auto* help = new CHelpPoint();
    help->Handle()->points = {Record(9)};
    point->SetHelpPoint(help);
    help->Release();
    INode3D* cubeCopy = nullptr;
    INode3D* pointCopy = nullptr;
    ASSERT_TRUE(cube->Clone(&cubeCopy));
    ASSERT_TRUE(point->Clone(&pointCopy));
    // The cube's copy keeps 3 along the first axis.
    EXPECT_EQ(dynamic_cast<CubeNode*>(cubeCopy)->Segments()[0], 3);
    IHelpPoint* copied = dynamic_cast<IPointNode*>(pointCopy)->GetHelpPoint();
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, point->GetHelpPoint());  // a copy of its own
    EXPECT_EQ(copied->Handle()->points[0].bytes[0], 9);
    for (INode3D* node : {static_cast<INode3D*>(cube), static_cast<INode3D*>(point), cubeCopy, pointCopy})
        node->Release();
}

TEST_F(PrimitiveFileTest, FactoryMakesEachShapeAndAPointNodeWithItsHelpPoint) {
    for (int id : {ClassId::AABBNode, ClassId::CubeNode, ClassId::SphereNode, ClassId::CylinderNode,
                   ClassId::PlaneNode, ClassId::PointNode, ClassId::CallbackNode}) {
        INode3D* node = Create(id);
        ASSERT_NE(node, nullptr) << id;
        EXPECT_EQ(node->ClassID(), id);
        // Each node made through the factory carries the core it was made by.
        EXPECT_EQ(node->GetCore(), m_core);
        node->Release();
    }
    auto* help = new CHelpPoint();
    IUnknow* made = nullptr;
    IUnknow* data = help;
    // The help point goes in as the query's data; the node made keeps a reference, so the count
    // goes from 1 to 2, and gives it back when released.
    ASSERT_EQ(m_core->GetFactoryManager()->Query(&made, ClassId::PointNode, &data), 0);
    EXPECT_EQ(dynamic_cast<IPointNode*>(made)->GetHelpPoint(), help);
    EXPECT_EQ(help->RefCount(), 2);
    made->Release();
    EXPECT_EQ(help->RefCount(), 1);
    help->Release();
    // The helpers and the ghost box come from the logic system only.
    for (int id : {ClassId::AABBHelpNode, ClassId::LineHelpNode, ClassId::AABBGhostNode}) {
        IUnknow* none = nullptr;
        // The factory manager refuses these ids with -1 and leaves the pointer null; only
        // CreateLogicNode makes them.
        EXPECT_EQ(m_core->GetFactoryManager()->Query(&none, id, &data), -1) << id;
        EXPECT_EQ(none, nullptr);
        IUnknow* node = CNodeFactory::CreateLogicNode(m_core, id);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->ClassID(), id);
        node->Release();
    }
}

}  // namespace
}  // namespace Vexa
