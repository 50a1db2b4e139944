// Node boxes, volume queries, segment picking and the binding of nodes to
// the elements of an XML document.

#include <gtest/gtest.h>

#include <cfloat>
#include <memory>
#include <string>

#include "core/core.h"
#include "io/file.h"
#include "scene/bounds/aabb.h"
#include "scene/null_node.h"
#include "support/test_support.h"
#include "vexa/class_ids.h"
#include "vexa/factory_manager.h"
#include "vexa/xml.h"

namespace Vexa {
namespace {

// Makes a null node with no core at (x,0,0) under the parent. The tests release only the top node
// and leave the children to the tree.
INode3D* AddChild(INode3D* parent, const char* name, float x = 0) {
    INode3D* child = new CNullNode3D(nullptr);
    child->SetName(name);
    const MatriX4 m = TranslationMatrix(x, 0, 0);
    child->SetLocalTM(&m);
    child->SetParent(parent);
    return child;
}

// Each node gets a unit box centred on it. The flags pick the frame. With 0, the object matrix
// puts the node at 10 + 1 = 11. With 4, the identity puts it at 0. With 8, the local matrix alone
// puts it at 1.
TEST(NodeBox, UnitBoxAroundTheNodeInTheChosenFrame) {
    auto* parent = new CNullNode3D(nullptr);
    const MatriX4 p = TranslationMatrix(10, 0, 0);
    parent->SetLocalTM(&p);
    INode3D* node = AddChild(parent, "n", 1);
    CAABB box;
    struct Case {
        int flags;
        float centerX;
    } cases[] = {{0, 11}, {4, 0}, {8, 1}};  // object matrix, identity, local matrix
    for (const Case& c : cases) {
        ASSERT_TRUE(node->GetAABB(&box, c.flags));
        const Vector3 min = box.GetMinAfterTM(), max = box.GetMaxAfterTM();
        // The centre is the midpoint, so with flag 0 the box spans 10.5 to 11.5.
        EXPECT_NEAR((min.x + max.x) / 2, c.centerX, 1e-5f) << c.flags;
        EXPECT_NEAR(max.x - min.x, 1.0f, 1e-5f) << c.flags;
    }
    parent->Release();
}

// Flag 2 measures only the descendants. With no children it answers false. a at -3 gives -3.5, c
// at 2 + 2 = 4 gives 4.5, and b at 2 lies between them.
TEST(NodeBox, UnionOfTheDescendantsWithoutTheNodeItself) {
    auto* root = new CNullNode3D(nullptr);
    CAABB box;
    EXPECT_FALSE(root->GetAABB(&box, 2)) << "nothing below to measure";
    AddChild(root, "a", -3);
    AddChild(AddChild(root, "b", 2), "c", 2);  // c sits at x = 4
    ASSERT_TRUE(root->GetAABB(&box, 2));
    EXPECT_NEAR(box.GetMinAfterTM().x, -3.5f, 1e-5f);
    EXPECT_NEAR(box.GetMaxAfterTM().x, 4.5f, 1e-5f);
    root->Release();
}

// The volume is ±5. "far" at 50 falls outside. A hidden node drops its whole subtree, so the
// visible child under it is not collected either. Flag 1 adds the node itself, so the count is
// root plus near.
TEST(NodeQuery, CollectVisibleTakesWhatMeetsTheVolumeAndSkipsHiddenSubtrees) {
    auto* root = new CNullNode3D(nullptr);
    root->SetName("root");
    AddChild(root, "near", 1);
    AddChild(root, "far", 50);
    INode3D* hidden = AddChild(root, "hidden", 1);
    AddChild(hidden, "below hidden", 1);
    hidden->SetVisible(false);

    const Vector3 min(-5, -5, -5), max(5, 5, 5);
    const MatriX4 identity;
    CAABB volume(&min, &max, &identity);
    NodeList found;
    EXPECT_EQ(root->CollectVisible(&found, &volume, 1, nullptr), 2);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_STREQ(found[0]->Name(), "root");
    EXPECT_STREQ(found[1]->Name(), "near");

    found.clear();
    // With flag 0 only "near" is left.
    EXPECT_EQ(root->CollectVisible(&found, &volume, 0, nullptr), 1) << "without flag 1 the node itself is left out";
    root->Release();
}

// A node hit by every segment at the distance kept in its user data.
class Target final : public CNullNode3D {
public:
    // Keeps its hit distance in the user data. It ignores the segment and the filter, reports that
    // distance in hit.w and pos.x, and always returns itself.
    explicit Target(int distance) : CNullNode3D(nullptr) { SetUserData(distance); }
    INode3D* Intersect(Vector3* pos, Vector4* hit, const Vector3*, const Vector3*, int, INodeFilter*) override {
        hit->w = static_cast<float>(GetUserData());
        pos->x = hit->w;
        return this;
    }
};

// Accepts every node but the one called "refused".
class NameFilter final : public Counted<INodeFilter> {
public:
    // Compares by value through std::string, so any node named "refused" is rejected.
    bool Accept(INode3D* node) override { return std::string(node->Name()) != "refused"; }
};

// "hidden" at 1 is skipped for being invisible, and "refused" at 2 is skipped by the filter. That
// leaves 9, 4 and 4, so "near" wins with distance 4. Flag 2 makes the children get tested.
TEST(NodeQuery, IntersectKeepsTheNearestVisibleAcceptedHit) {
    INode3D* root = new CNullNode3D(nullptr);
    struct Child {
        const char* name;
        int distance;
        bool visible;
    } children[] = {{"far", 9, true}, {"hidden", 1, false}, {"refused", 2, true},
                    {"near", 4, true}, {"tie", 4, true}};
    for (const Child& c : children) {
        auto* target = new Target(c.distance);
        target->SetName(c.name);
        target->SetVisible(c.visible);
        target->SetParent(root);
    }
    NameFilter filter;
    Vector3 pos, from(0, 0, 0), to(0, 0, 1);
    Vector4 hit;
    INode3D* found = root->Intersect(&pos, &hit, &from, &to, 2, &filter);
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(found->Name(), "near") << "ties keep the earlier child";
    EXPECT_EQ(hit.w, 4.0f);
    EXPECT_EQ(pos.x, 4.0f);

    EXPECT_EQ(root->Intersect(&pos, &hit, &from, &to, 0, nullptr), nullptr) << "without flag 2 nothing is tested";
    root->Release();
}

// Plain null nodes are never hit. A miss leaves hit.w at FLT_MAX and returns null.
TEST(NodeQuery, IntersectWithoutHitsAnswersNull) {
    INode3D* root = new CNullNode3D(nullptr);
    AddChild(root, "plain");
    Vector3 pos, from, to(1, 0, 0);
    Vector4 hit;
    EXPECT_EQ(root->Intersect(&pos, &hit, &from, &to, 2, nullptr), nullptr);
    EXPECT_EQ(hit.w, FLT_MAX);
    root->Release();
}

// A core that loads the XML module, and an empty document from it.
class NodeXMLTest : public testing::Test {
protected:
    // Each test gets its own working folder. The modules file names only the XML module, so the
    // core loads that module. Standard output is captured and discarded while the core starts. A
    // fresh document is made at scene.xml through the core's factory.
    void SetUp() override {
        m_dir = std::make_unique<TestKit::ScopedWorkDir>(testing::UnitTest::GetInstance()->current_test_info()->name());
        TestKit::WriteFile("modules.win32", TestKit::EngineModulePath("xml") + "\n");
        testing::internal::CaptureStdout();
        m_core = new Core();
        testing::internal::GetCapturedStdout();
        OpenRequest request = MakeXMLRequest(XMLOpenMode::NewAtPath, "scene.xml");
        IUnknow* made = nullptr;
        ASSERT_EQ(m_core->GetFactoryManager()->Query(&made, ClassId::XMLDocument, &request), 0);
        m_document = dynamic_cast<IMyXMLDom*>(made);
        ASSERT_NE(m_document, nullptr);
    }
    // The document is released while the core that made it still exists. Output from the core's
    // shutdown is captured and discarded as well.
    void TearDown() override {
        if (m_document != nullptr) m_document->Release();
        testing::internal::CaptureStdout();
        delete m_core;
        testing::internal::GetCapturedStdout();
    }

    // Answers "(none)" for a missing element or attribute, so the expectations compare plain
    // strings.
    static std::string Attribute(IMyXMLNode* element, const char* name) {
        IMyXMLElement* attribute = element != nullptr ? element->GetAttribute(name) : nullptr;
        return attribute != nullptr ? attribute->GetValue() : "(none)";
    }

    std::unique_ptr<TestKit::ScopedWorkDir> m_dir;
    Core* m_core = nullptr;
    IMyXMLDom* m_document = nullptr;
};

// The children are made without a core but still get a "Node" element with Name and ID on the
// first GetXML. Element b is fetched before the reparenting so the move can be checked against it.
TEST_F(NodeXMLTest, ChildElementsAreMadeOnDemandAndFollowTheTree) {
    auto* root = new CNullNode3D(m_core);
    root->SetXML(m_document->GetRoot());
    INode3D* a = AddChild(root, "a");
    INode3D* b = AddChild(root, "b");
    IMyXMLNode* elementA = a->GetXML();
    ASSERT_NE(elementA, nullptr);
    EXPECT_STREQ(dynamic_cast<IMyXMLElement*>(elementA)->GetName(), "Node");
    EXPECT_EQ(Attribute(elementA, "Name"), "a");
    EXPECT_EQ(Attribute(elementA, "ID"), std::to_string(static_cast<int>(a->GetID())));
    EXPECT_EQ(a->GetXML(), elementA) << "cached";

    IMyXMLNode* elementB = b->GetXML();
    a->SetParent(b);
    EXPECT_EQ(elementA->GetParent(), elementB) << "the element moves with the node";
    root->Release();
}

// After a save and load under the same document, the loaded child reuses the element that matches
// its name and id instead of making a new one.
TEST_F(NodeXMLTest, LoadedChildrenFindTheirElementsByNameAndId) {
    auto* root = new CNullNode3D(m_core);
    root->SetXML(m_document->GetRoot());
    INode3D* kid = AddChild(root, "kid");
    IMyXMLNode* element = kid->GetXML();
    cFile file;
    ASSERT_TRUE(file.Open("scene.bin", cFile::Mode::Create));
    ASSERT_TRUE(root->Save(&file));
    file.Close();

    auto* loaded = new CNullNode3D(m_core);
    loaded->SetXML(m_document->GetRoot());
    ASSERT_TRUE(file.Open("scene.bin", cFile::Mode::Read));
    ASSERT_TRUE(loaded->Load(&file));
    INode3D* loadedKid = loaded->GetChild("kid");
    ASSERT_NE(loadedKid, nullptr);
    EXPECT_EQ(loadedKid->GetXML(), element) << "same name and id: the same element";
    loaded->Release();
    root->Release();
}

}  // namespace
}  // namespace Vexa
