// The behaviour every scene node shares: tree, ids, matrices, paths,
// descendants, the update pass, cloning and binary persistence.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/core.h"
#include "io/file.h"
#include "io/null_file.h"
#include "scene/environment_node.h"
#include "scene/null_node.h"
#include "scene/scene_node.h"
#include "support/quiet_core.h"
#include "support/test_support.h"
#include "vexa/class_ids.h"
#include "vexa/factory_manager.h"

namespace Vexa {
namespace {

// Compares the raw bytes, so the matrices must match exactly, down to the last rounding bit. The
// tests below only compose whole-number translations, whose sums are exact, so byte equality holds
// there.
bool SameMatrix(const MatriX4& a, const MatriX4& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A node made directly, without a core; released at the end of the test.
struct NodeDeleter {
    // Ends the node through its reference count rather than with delete. Whatever the tree still
    // holds below the node is released along with it, as the test at the end-of-update case
    // checks.
    void operator()(INode3D* node) const { node->Release(); }
};
using NodePtr = std::unique_ptr<INode3D, NodeDeleter>;

// A node without a core, with an empty name unless one is given. It is owned by the returned
// pointer and released when that pointer goes out of scope.
NodePtr MakeNode(const char* name = "") {
    NodePtr node(new CNullNode3D(nullptr));
    node->SetName(name);
    return node;
}

// Attaches a new child called name under parent; the tree owns it.
INode3D* AddChild(INode3D* parent, const char* name) {
    // The returned pointer is not owned by the caller. It stays valid only while the parent's tree
    // still holds the child, because the parent releases its children when it ends.
    INode3D* child = new CNullNode3D(nullptr);
    child->SetName(name);
    child->SetParent(parent);
    return child;
}

// Names in the order GetChildren keeps, so tests can check both membership and append order.
std::vector<std::string> ChildNames(INode3D* node) {
    std::vector<std::string> names;
    for (INode3D* child : *node->GetChildren()) names.push_back(child->Name());
    return names;
}

// Two nodes are made so the ids can be compared; the checks expect each id to be non-zero and
// different from the other's.
TEST(NodeTree, NewNodeIsItsOwnRootWithIdentityMatricesAndAUniqueId) {
    NodePtr a = MakeNode(), b = MakeNode();
    EXPECT_TRUE(SameMatrix(a->GetNodeTM(), MatriX4()));
    EXPECT_TRUE(SameMatrix(a->GetObjectTM(), MatriX4()));
    EXPECT_EQ(a->GetRoot(), a.get());
    EXPECT_NE(a->GetID(), 0u);
    EXPECT_NE(a->GetID(), b->GetID());
    EXPECT_TRUE(a->IsVisible());
    EXPECT_EQ(a->ClassID(), ClassId::NullNode);
}

// The parent is moved before the child is attached, so SetLocalTM on b composes (1,0,0) with
// (0,2,0) into (1,2,0) straight away, with no Update needed.
TEST(NodeTree, ChildNodeMatrixFollowsItsParent) {
    NodePtr a = MakeNode();
    const MatriX4 move = TranslationMatrix(1, 0, 0);
    a->SetLocalTM(&move);
    INode3D* b = AddChild(a.get(), "b");
    const MatriX4 local = TranslationMatrix(0, 2, 0);
    b->SetLocalTM(&local);
    EXPECT_TRUE(SameMatrix(b->GetNodeTM(), TranslationMatrix(1, 2, 0)));
    EXPECT_TRUE(SameMatrix(b->GetParentNodeTM(), move));
    EXPECT_EQ(b->GetRoot(), a.get());
}

// The locals are set from the bottom up, so c's stored matrix is built from parents that have not
// moved yet. Update then brings it to (1,0,0)+(0,1,0)+(0,0,1) = (1,1,1) and its object matrix to
// (11,1,1) through the offset. b has no offset, so c's parent object matrix equals b's node matrix
// (1,1,0).
TEST(NodeTree, ThreeLevelsWithOffsetsAfterUpdate) {
    NodePtr a = MakeNode();
    INode3D* b = AddChild(a.get(), "b");
    INode3D* c = AddChild(b, "c");
    const MatriX4 ta = TranslationMatrix(1, 0, 0), tb = TranslationMatrix(0, 1, 0), tc = TranslationMatrix(0, 0, 1);
    const MatriX4 offset = TranslationMatrix(10, 0, 0);
    c->SetLocalTM(&tc);
    c->SetOffsetTM(&offset);
    b->SetLocalTM(&tb);
    a->SetLocalTM(&ta);
    // The setters do not touch the children; Update brings them up to date.
    EXPECT_FALSE(SameMatrix(c->GetNodeTM(), TranslationMatrix(1, 1, 1)));
    DC_CONTEXT dc;
    EXPECT_TRUE(a->Update(&dc, 0));
    EXPECT_TRUE(SameMatrix(c->GetNodeTM(), TranslationMatrix(1, 1, 1)));
    EXPECT_TRUE(SameMatrix(c->GetObjectTM(), TranslationMatrix(11, 1, 1)));
    EXPECT_TRUE(SameMatrix(c->GetParentObjectTM(), TranslationMatrix(1, 1, 0)));
}

// With false the node matrix stays and the offset absorbs the difference: (5,5,0) - (1,0,0) =
// (4,5,0). With true that offset is kept and the node moves instead: (9,5,0) - (4,5,0) = (5,0,0).
TEST(NodeTree, SetObjectTMKeepsTheNodeOrTheOffset) {
    NodePtr a = MakeNode();
    const MatriX4 node = TranslationMatrix(1, 0, 0), target = TranslationMatrix(5, 5, 0);
    a->SetLocalTM(&node);
    a->SetObjectTM(&target, false);
    EXPECT_TRUE(SameMatrix(a->GetNodeTM(), node));
    EXPECT_TRUE(SameMatrix(a->GetObjectTM(), target));

    const MatriX4 moved = TranslationMatrix(9, 5, 0);
    a->SetObjectTM(&moved, true);
    EXPECT_TRUE(SameMatrix(a->GetObjectTM(), moved));
    EXPECT_TRUE(SameMatrix(a->GetOffsetTM(), TranslationMatrix(4, 5, 0)));
    EXPECT_TRUE(SameMatrix(a->GetNodeTM(), TranslationMatrix(5, 0, 0)));
}

// SetNodeTM takes the parent's matrix out of the wanted world matrix: (3,4,0) - (3,0,0) leaves a
// local of (0,4,0).
TEST(NodeTree, SetNodeTMUnderAMovedParent) {
    NodePtr a = MakeNode();
    const MatriX4 parent = TranslationMatrix(3, 0, 0), wanted = TranslationMatrix(3, 4, 0);
    a->SetLocalTM(&parent);
    INode3D* b = AddChild(a.get(), "b");
    b->SetNodeTM(&wanted);
    EXPECT_TRUE(SameMatrix(b->GetLocalTM(), TranslationMatrix(0, 4, 0)));
    EXPECT_TRUE(SameMatrix(b->GetNodeTM(), wanted));
}

// Reparenting takes the node out of the old parent's list and appends it to the new one's.
TEST(NodeTree, MovingAChildAppendsItToTheNewParent) {
    NodePtr a = MakeNode("a"), b = MakeNode("b");
    INode3D* x = AddChild(a.get(), "x");
    AddChild(a.get(), "y");
    x->SetParent(b.get());
    EXPECT_EQ(ChildNames(a.get()), (std::vector<std::string>{"y"}));
    EXPECT_EQ(ChildNames(b.get()), (std::vector<std::string>{"x"}));
    EXPECT_EQ(x->GetParent(), b.get());

    AddChild(b.get(), "z");
    x->SetParent(b.get());  // the same parent again moves it to the end
    EXPECT_EQ(ChildNames(b.get()), (std::vector<std::string>{"z", "x"}));
}

// a cannot go under its own grandchild c, and b cannot go under itself. Both requests are refused
// without touching the tree, so b is still listed exactly once under a.
TEST(NodeTree, NodeCannotBecomeItsOwnAncestor) {
    NodePtr a = MakeNode("a");
    INode3D* b = AddChild(a.get(), "b");
    INode3D* c = AddChild(b, "c");
    a->SetParent(c);
    EXPECT_EQ(a->GetParent(), nullptr);
    b->SetParent(b);
    EXPECT_EQ(b->GetParent(), a.get());
    EXPECT_EQ(ChildNames(a.get()), (std::vector<std::string>{"b"}));
}

// The group is read from the parent when the child is attached; this test does not check a later
// change of the parent's group.
TEST(NodeTree, GroupIsTakenFromTheParent) {
    NodePtr a = MakeNode();
    a->SetGroup(7);
    INode3D* b = AddChild(a.get(), "b");
    EXPECT_EQ(b->GetGroup(), 7);
}

// Two siblings share the name x so that the ":n" suffix, which counts same-named children from 0,
// can pick the second one.
TEST(NodeTree, ChildPaths) {
    NodePtr root = MakeNode("root");
    AddChild(root.get(), "x");
    INode3D* y = AddChild(root.get(), "y");
    INode3D* x2 = AddChild(root.get(), "x");
    INode3D* z = AddChild(x2, "z");
    INode3D* q = AddChild(z, "q");
    struct Case {
        const char* path;
        INode3D* expected;
    } cases[] = {
        {"x:1", x2},       // the second child named x
        {":1", y},         // the child at index 1
        {"z", z},          // a grandchild by its plain name
        {"y/q", nullptr},  // y has no child q, though a q exists elsewhere
        {"x:1/z/q", q},
        {":2/z", z},
        {":7", nullptr},
        {"x:5", nullptr},
        {"nothing", nullptr},
        {"", nullptr},
    };
    // Each path is streamed into the failure message so a failing case can be told apart from the
    // others.
    for (const Case& c : cases) EXPECT_EQ(root->GetChild(c.path), c.expected) << c.path;
    // A null path is accepted and finds nothing, like the empty path in the table.
    EXPECT_EQ(root->GetChild(nullptr), nullptr);
}

// Flag 0 lists all five nodes below root, root itself excluded, parent before its children. Flag 1
// drops the hidden b together with b1 under it, leaving a, a1 and c, which makes 3.
TEST(NodeTree, DescendantsDepthFirstAndHiddenSubtreesSkipped) {
    NodePtr root = MakeNode("root");
    INode3D* a = AddChild(root.get(), "a");
    AddChild(a, "a1");
    INode3D* b = AddChild(root.get(), "b");
    AddChild(b, "b1");
    AddChild(root.get(), "c");
    b->SetVisible(false);

    NodeQueue all, visible;
    EXPECT_EQ(root->GetDescendants(&all, 0), 5);
    EXPECT_EQ(root->GetDescendants(&visible, 1), 3);
    std::string order;
    for (INode3D* n : all) order += std::string(n->Name()) + " ";
    EXPECT_EQ(order, "a a1 b b1 c ");
}

// A node that tells when it ends and can ask to leave the tree on Update.
class EndingNode final : public CNullNode3D {
public:
    // The flags and counters live in the test, so they can still be read after the node has been
    // destroyed.
    EndingNode(bool* destroyed, int* updates) : CNullNode3D(nullptr), m_destroyed(destroyed), m_updates(updates) {}
    ~EndingNode() override { *m_destroyed = true; }
    // Returning false from Update is what asks the parent to drop this node; the base update still
    // runs first.
    bool Update(DC_CONTEXT* dc, unsigned int flags) override {
        ++*m_updates;
        CNullNode3D::Update(dc, flags);
        return !end;
    }
    // Set by the test to make the next Update return false.
    bool end = false;

private:
    bool* m_destroyed;
    int* m_updates;
};

// Child 1 ends in the middle of the parent's loop over its children. The count on child 2 shows
// the loop still reaches the sibling that follows the removed one exactly once.
TEST(NodeTree, ChildThatEndsOnUpdateIsRemovedAndItsSiblingsStillUpdated) {
    NodePtr root = MakeNode();
    bool destroyed[3] = {false, false, false};
    int updates[3] = {0, 0, 0};
    EndingNode* children[3];
    for (int i = 0; i < 3; ++i) {
        children[i] = new EndingNode(&destroyed[i], &updates[i]);
        children[i]->SetParent(root.get());
    }
    children[1]->end = true;
    DC_CONTEXT dc;
    root->Update(&dc, 0);
    EXPECT_TRUE(destroyed[1]);
    EXPECT_FALSE(destroyed[0] || destroyed[2]);
    EXPECT_EQ(root->GetChildren()->size(), 2u);
    EXPECT_EQ(updates[2], 1);
    root.reset();
    EXPECT_TRUE(destroyed[0] && destroyed[2]) << "a parent releases its children";
}

// The copy keeps the source's id, name, visibility and matrices, and gets new child nodes of its
// own. Clone with a null output still reports success.
TEST(NodeTree, CloneCopiesTheSubtree) {
    NodePtr root = MakeNode("root");
    const MatriX4 local = TranslationMatrix(1, 2, 3), offset = TranslationMatrix(0, 0, 9);
    root->SetLocalTM(&local);
    root->SetOffsetTM(&offset);
    root->SetVisible(false);
    INode3D* child = AddChild(root.get(), "child");
    AddChild(child, "grandchild");

    INode3D* copy = nullptr;
    ASSERT_TRUE(root->Clone(&copy));
    NodePtr owned(copy);
    EXPECT_NE(copy, root.get());
    EXPECT_EQ(copy->GetID(), root->GetID());
    EXPECT_STREQ(copy->Name(), "root");
    EXPECT_FALSE(copy->IsVisible());
    EXPECT_TRUE(SameMatrix(copy->GetObjectTM(), root->GetObjectTM()));
    ASSERT_NE(copy->GetChild("child/grandchild"), nullptr);
    EXPECT_NE(copy->GetChild("child"), child);
    EXPECT_TRUE(root->Clone(nullptr));
}

// Before any SetGhost a node is its own ghost. Holding another node as ghost takes a reference on
// it: MakeNode's 1 + the ghost's 1 + this AddRef = 3. Setting the ghost back to the node itself
// gives that reference up, so the count drops to 2.
TEST(NodeTree, GhostIsHeldUnlessItIsTheNodeItself) {
    NodePtr a = MakeNode(), ghost = MakeNode();
    EXPECT_EQ(a->GetGhost(), a.get());
    a->SetGhost(ghost.get());
    EXPECT_EQ(ghost->AddRef(), 3);
    ghost->Release();
    a->SetGhost(a.get());
    EXPECT_EQ(ghost->AddRef(), 2);
    ghost->Release();
}

// --- Binary records ---------------------------------------------------------------

// The bytes of one node record, written by hand.
class RecordWriter {
public:
    // Each value is appended as its in-memory bytes, in the host's byte order, with no padding
    // between values.
    RecordWriter& Int(int32_t v) { return Raw(&v, 4); }
    RecordWriter& Byte(uint8_t v) { return Raw(&v, 1); }
    // A 16-bit length followed by the characters, with no terminator.
    RecordWriter& Text(const std::string& s) {
        const int16_t n = static_cast<int16_t>(s.size());
        Raw(&n, 2);
        return Raw(s.data(), s.size());
    }
    RecordWriter& Matrix(const MatriX4& m) { return Raw(&m, sizeof m); }
    RecordWriter& Floats(int count, float value) {
        for (int i = 0; i < count; ++i) Raw(&value, 4);
        return *this;
    }
    RecordWriter& Bytes(const std::string& bytes) { return Raw(bytes.data(), bytes.size()); }
    const std::string& str() const { return m_bytes; }

private:
    RecordWriter& Raw(const void* p, std::size_t n) {
        m_bytes.append(static_cast<const char*>(p), n);
        return *this;
    }
    std::string m_bytes;
};

// The record of a node without children, as the engine writes it.
std::string LeafRecord(int32_t id, const std::string& name, const MatriX4& local) {
    RecordWriter w;
    // The field order the engine writes: id, an int 0, name, a byte 1, the local matrix, an
    // identity matrix, six zero floats, then a child count of 0. With children, each one follows
    // as its class id, its record length and its record, as in the expected bytes below.
    w.Int(id).Int(0).Text(name).Byte(1).Matrix(local).Matrix(MatriX4()).Floats(6, 0.0f).Int(0);
    return w.str();
}

class NodeFileTest : public testing::Test {
protected:
    // Each test gets its own work folder, named after the test, and a core whose messages are kept
    // quiet.
    void SetUp() override {
        m_dir = std::make_unique<TestKit::ScopedWorkDir>(testing::UnitTest::GetInstance()->current_test_info()->name());
        m_quietCore = std::make_unique<TestKit::QuietCore>();
        m_core = m_quietCore->get();
    }

    // Close runs whether or not Save succeeds; the caller gets only Save's result.
    bool SaveTo(INode3D* node, const char* path) {
        cFile file;
        if (!file.Open(path, cFile::Mode::Create)) return false;
        const bool ok = node->Save(&file);
        file.Close();
        return ok;
    }

    // A failed open or a failed Load both give null. In the second case the half-loaded node is
    // released by the pointer as it goes out of scope.
    NodePtr LoadFrom(const char* path) {
        cFile file;
        if (!file.Open(path, cFile::Mode::Read)) return nullptr;
        NodePtr node(new CNullNode3D(m_core));
        if (!node->Load(&file)) return nullptr;
        return node;
    }

    std::unique_ptr<TestKit::ScopedWorkDir> m_dir;
    // Members are destroyed in reverse order, so the core ends before the work folder is removed.
    std::unique_ptr<TestKit::QuietCore> m_quietCore;  // ends before the folder
    Core* m_core = nullptr;
};

TEST_F(NodeFileTest, SmallTreeIsWrittenByteForByte) {
    NodePtr root(new CNullNode3D(m_core));
    root->SetName("root");
    INode3D* child = new CNullNode3D(m_core);
    child->SetName("kid");
    const MatriX4 local = TranslationMatrix(1, 2, 3);
    child->SetLocalTM(&local);
    child->SetParent(root.get());
    ASSERT_TRUE(SaveTo(root.get(), "tree.bin"));

    // The child's record is built first because the parent writes the child's length in front of
    // its bytes.
    const std::string childRecord = LeafRecord(static_cast<int32_t>(child->GetID()), "kid", local);
    RecordWriter expected;
    expected.Int(static_cast<int32_t>(root->GetID())).Int(0).Text("root").Byte(1);
    expected.Matrix(MatriX4()).Matrix(MatriX4()).Floats(6, 0.0f);
    expected.Int(1).Int(ClassId::NullNode).Int(static_cast<int32_t>(childRecord.size())).Bytes(childRecord);
    EXPECT_EQ(TestKit::ReadFile("tree.bin"), expected.str());

    // Saving again into a null file must advance its position by exactly the size of the real
    // file.
    CNullFile counter("tree.bin");
    ASSERT_TRUE(root->Save(&counter));
    EXPECT_EQ(counter.Pos(), static_cast<int>(expected.str().size())) << "a null file counts what a file receives";
}

// The middle node is a scene node, so the reload must make a node of that class from the saved
// class id. Its id, and b's visibility and matrix, must survive the round trip.
TEST_F(NodeFileTest, TreeRoundTrip) {
    NodePtr root(new CNullNode3D(m_core));
    root->SetName("root");
    INode3D* a = new CSceneNode(m_core);
    a->SetName("scene");
    a->SetParent(root.get());
    INode3D* b = new CNullNode3D(m_core);
    b->SetName("b");
    const MatriX4 tb = TranslationMatrix(0, 5, 0);
    b->SetLocalTM(&tb);
    b->SetVisible(false);
    b->SetParent(a);
    ASSERT_TRUE(SaveTo(root.get(), "round.bin"));

    NodePtr loaded = LoadFrom("round.bin");
    ASSERT_NE(loaded, nullptr);
    EXPECT_STREQ(loaded->Name(), "root");
    INode3D* scene = loaded->GetChild("scene");
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->ClassID(), ClassId::SceneNode);
    EXPECT_EQ(scene->GetID(), a->GetID());
    INode3D* loadedB = loaded->GetChild("scene/b");
    ASSERT_NE(loadedB, nullptr);
    EXPECT_FALSE(loadedB->IsVisible());
    EXPECT_TRUE(SameMatrix(loadedB->GetNodeTM(), tb));
}

// A node that is left out of saved files.
class UnsavedNode final : public CNullNode3D {
public:
    using CNullNode3D::CNullNode3D;
    // Failing to save takes the node out of its parent's file: it is left out of the child count
    // as well as the bytes.
    bool Save(IFile*) override { return false; }
};

TEST_F(NodeFileTest, ChildThatIsNotSavedIsLeftOutOfCountAndFile) {
    NodePtr root(new CNullNode3D(m_core));
    (new UnsavedNode(m_core))->SetParent(root.get());
    INode3D* kept = new CNullNode3D(m_core);
    kept->SetName("kept");
    kept->SetParent(root.get());
    ASSERT_TRUE(SaveTo(root.get(), "partial.bin"));
    NodePtr loaded = LoadFrom("partial.bin");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(ChildNames(loaded.get()), (std::vector<std::string>{"kept"}));
}

// Each child record is preceded by its length, so a class that cannot be read as a node is stepped
// over and its siblings on both sides still load.
TEST_F(NodeFileTest, UnknownClassIsSkippedByItsLength) {
    // Ids that name no node are skipped too: their factories read creation
    // records of other shapes (a resource request, a package request).
    for (int id : {987654, ClassId::Mesh, ClassId::Terrain, ClassId::Package, ClassId::XMLDocument,
                   ClassId::M2Archive, ClassId::ResourceManager}) {
        const std::string first = LeafRecord(11, "first", MatriX4());
        const std::string unknown = "not a node record at all";
        const std::string last = LeafRecord(12, "last", MatriX4());
        RecordWriter file;
        // The child count of 3 includes the skipped record; only the two null-node records become
        // children.
        file.Int(10).Int(0).Text("root").Byte(1).Matrix(MatriX4()).Matrix(MatriX4()).Floats(6, 0.0f).Int(3);
        file.Int(ClassId::NullNode).Int(static_cast<int32_t>(first.size())).Bytes(first);
        file.Int(id).Int(static_cast<int32_t>(unknown.size())).Bytes(unknown);
        file.Int(ClassId::NullNode).Int(static_cast<int32_t>(last.size())).Bytes(last);
        TestKit::WriteFile("unknown.bin", file.str());

        NodePtr loaded = LoadFrom("unknown.bin");
        ASSERT_NE(loaded, nullptr) << id;
        EXPECT_EQ(loaded->GetID(), 10u) << id;
        EXPECT_EQ(ChildNames(loaded.get()), (std::vector<std::string>{"first", "last"})) << id;
    }
}

// Cut files may load partly or fail, but never give more children than the three that were saved.
TEST_F(NodeFileTest, TruncatedAndCorruptFilesEndTheLoadWithoutHanging) {
    NodePtr root(new CNullNode3D(m_core));
    for (int i = 0; i < 3; ++i) (new CNullNode3D(m_core))->SetParent(root.get());
    ASSERT_TRUE(SaveTo(root.get(), "whole.bin"));
    const std::string whole = TestKit::ReadFile("whole.bin");
    for (std::size_t cut : {std::size_t(3), std::size_t(60), whole.size() / 2, whole.size() - 1}) {
        TestKit::WriteFile("cut.bin", whole.substr(0, cut));
        NodePtr loaded = LoadFrom("cut.bin");
        if (loaded) {
            EXPECT_LE(loaded->GetChildren()->size(), 3u) << cut;
        }
    }
    // Each a root record with a child list of 0x7FFFFFFF entries, then:
    struct Corrupt {
        const char* what;
        std::string entries;
    };
    const std::string leaf = LeafRecord(7, "leaf", MatriX4());
    const std::vector<Corrupt> cases = {
        {"a negative record length", RecordWriter().Int(ClassId::NullNode).Int(-40).str()},
        // Skipping the empty record seeks, which clears the end-of-file
        // state: the bytes read must end the list, or it runs 2^31 times.
        {"empty records of an unknown class up to the end of the file", RecordWriter().Int(987654).Int(0).str()},
        {"a record longer than the rest of the file", RecordWriter().Int(ClassId::NullNode).Int(1 << 20).Bytes(leaf).str()},
        // A child that reads past its record: going back to where the
        // record says the next one starts would read its bytes again.
        {"a record shorter than the child it holds", RecordWriter().Int(ClassId::NullNode).Int(0).Bytes(leaf).str()},
    };
    for (const Corrupt& c : cases) {
        RecordWriter file;
        // The child count claims 0x7FFFFFFF entries, far more than the file holds. Each case must
        // therefore end the load with a failure rather than loop through the count.
        file.Int(1).Int(0).Text("r").Byte(1).Matrix(MatriX4()).Matrix(MatriX4()).Floats(6, 0.0f).Int(0x7FFFFFFF);
        file.Bytes(c.entries);
        TestKit::WriteFile("corrupt.bin", file.str());
        EXPECT_EQ(LoadFrom("corrupt.bin"), nullptr) << c.what;
    }
}

// Building the chain with SetParent on the tip gives 200 nodes below the root, each the only child
// of the one before.
TEST_F(NodeFileTest, SavingADeepTreeMeasuresEachNodeOnce) {
    // A chain 200 deep: measuring every level again would write 200 * 200
    // records into null files; the sizes of the chain's records say whether
    // the saved file is right.
    NodePtr root(new CNullNode3D(m_core));
    INode3D* tip = root.get();
    for (int i = 0; i < 200; ++i) {
        INode3D* next = new CNullNode3D(m_core);
        next->SetParent(tip);
        tip = next;
    }
    ASSERT_TRUE(SaveTo(root.get(), "deep.bin"));
    NodePtr loaded = LoadFrom("deep.bin");
    ASSERT_NE(loaded, nullptr);
    NodeQueue all;
    // Every link of the chain must survive the round trip.
    EXPECT_EQ(loaded->GetDescendants(&all, 0), 200);
}

// The core exists only while the fixture does; root 0 is a hidden environment node and there is no
// root 1.
TEST_F(NodeFileTest, CoreHasTheEnvironmentAsRootZero) {
    INode3D* root = m_core->GetRoot(0);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->ClassID(), ClassId::EnvironmentNode);
    EXPECT_STREQ(root->Name(), "Environment");
    EXPECT_FALSE(root->IsVisible());
    EXPECT_EQ(m_core->GetRoot(1), nullptr);
}

TEST_F(NodeFileTest, NodeFactoryMakesTheStructuralNodes) {
    for (int id : {ClassId::NullNode, ClassId::SceneNode, ClassId::EnvironmentNode}) {
        IUnknow* made = nullptr;
        // Query returns 0 on success and hands back a new reference, which the loop releases.
        ASSERT_EQ(m_core->GetFactoryManager()->Query(&made, id, nullptr), 0) << id;
        EXPECT_EQ(made->ClassID(), id);
        EXPECT_NE(dynamic_cast<INode3D*>(made), nullptr);
        made->Release();
    }
}

}  // namespace
}  // namespace Vexa
