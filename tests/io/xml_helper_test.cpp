// CXMLHelper on documents of the XML module: dependences set in place and
// removed, property lookup and values, node elements found by name and id,
// the node tree mirrored below an element, and a helper without element.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "io/xml_helper.h"
#include "platform/library.h"
#include "support/test_support.h"
#include "vexa/class_ids.h"
#include "vexa/core.h"
#include "vexa/counted.h"
#include "vexa/node.h"
#include "vexa/xml.h"

namespace Vexa {
namespace {

// A scene node reduced to what the helper reads: name, id, class id and
// children (borrowed; the test owns every node).
class StubNode final : public Counted<INode3D> {
public:
    // Nodes are plain null nodes unless a class id is given, as the reference node in the tree
    // test is.
    StubNode(std::string name, unsigned id, int classId = ClassId::NullNode)
        : m_name(std::move(name)), m_id(id), m_classId(classId) {}
    // Only the pointer is kept; the child must outlive this node.
    void Add(StubNode* child) { m_children.push_back(child); }

    int ClassID() override { return m_classId; }
    const char* Name() override { return m_name.c_str(); }
    unsigned int GetID() override { return m_id; }
    NodeList* GetChildren() override { return &m_children; }

    // The overrides from here on are stubs that the helper does not rely on; GetRoot and GetGhost
    // answer the node itself.
    IDataSL* Copy() override { return nullptr; }
    void SetLoadFlags(short) override {}
    bool Save(IFile*) override { return false; }
    bool Load(IFile*) override { return false; }
    bool IsVisible() override { return true; }
    void SetVisible(bool) override {}
    bool TestVisible(IAABB*) override { return true; }
    bool Clone(INode3D**) override { return false; }
    int GetGroup() override { return 0; }
    void SetGroup(int) override {}
    ICore* GetCore() override { return nullptr; }
    INode3D* GetRoot() override { return this; }
    INode3D* GetChild(const char*) override { return nullptr; }
    INode3D* GetParent() override { return nullptr; }
    int GetDescendants(NodeQueue*, int) override { return 0; }
    bool GetAABB(CAABB*, int) override { return false; }
    MatriX4 GetLocalTM() override { return {}; }
    MatriX4 GetParentNodeTM() override { return {}; }
    MatriX4 GetParentObjectTM() override { return {}; }
    MatriX4 GetObjectTM() override { return {}; }
    MatriX4 GetNodeTM() override { return {}; }
    MatriX4 GetOffsetTM() override { return {}; }
    MatriX4 CalcObjectTM() override { return {}; }
    MatriX4 CalcNodeTM() override { return {}; }
    void SetName(const char*) override {}
    void SetOffsetTM(const MatriX4*) override {}
    void SetLocalTM(const MatriX4*) override {}
    void SetNodeTM(const MatriX4*) override {}
    void SetObjectTM(const MatriX4*, bool) override {}
    void SetParent(INode3D*) override {}
    int CollectVisible(NodeList*, IAABB*, int, INodeFilter*) override { return 0; }
    INode3D* Intersect(Vector3*, Vector4*, const Vector3*, const Vector3*, int, INodeFilter*) override {
        return nullptr;
    }
    bool Update(DC_CONTEXT*, unsigned int) override { return true; }
    bool UpdateTM(DC_CONTEXT*) override { return true; }
    bool Cull(int) override { return false; }
    bool Render(int) override { return false; }
    void SetGhost(INode3D*) override {}
    INode3D* GetGhost() override { return this; }
    IMyXMLNode* GetXML() override { return nullptr; }
    void SetXML(IMyXMLNode*) override {}
    int GetUserData() override { return 0; }
    void SetUserData(int) override {}
    void Notify(int, int) override {}

private:
    std::string m_name;
    unsigned m_id;
    int m_classId;
    NodeList m_children;
};

IUnknow* XmlFactory() {
    // The XML module is loaded once, on first use, and its factory is shared by every test; a
    // failed load throws with the module path.
    static IUnknow* factory = [] {
        const std::string path = TestKit::EngineModulePath("xml");
        Platform::LibraryHandle library = Platform::LoadLibrary(path);
        if (library == nullptr) throw std::runtime_error("cannot load " + path);
        // The class function is looked up by symbol and called with nullptr; the library handle is
        // not kept.
        return reinterpret_cast<GetClassFunction>(Platform::GetProcAddress(library, kGetClassSymbol))(nullptr);
    }();
    return factory;
}

// A document parsed from text by the XML module, released at the end of
// the test.
class XmlHelperTest : public testing::Test {
protected:
    void TearDown() override {
        // Only a test that parsed a document has one to release.
        if (m_document != nullptr) m_document->Release();
    }

    // Parses text into a new document and returns its root; a parse failure throws with the text
    // as message. m_document holds only the latest document, so each test calls this once.
    IMyXMLNode* Root(const char* text) {
        OpenRequest request = MakeXMLRequest(XMLOpenMode::Parse, text);
        IUnknow* made = nullptr;
        if (XmlFactory()->Query(&made, ClassId::XMLDocument, &request) != 0) throw std::runtime_error(text);
        m_document = dynamic_cast<IMyXMLDom*>(made);
        return m_document->GetRoot();
    }

    IMyXMLDom* m_document = nullptr;
};

// Takes the node to be an element.
std::string NameOf(IMyXMLNode* node) { return dynamic_cast<IMyXMLElement*>(node)->GetName(); }

// Children as "name(attribute=value;...)" one after another.
std::string Children(IMyXMLNode* node) {
    std::string out;
    for (IMyXMLNode* child : *node->GetChildren()) {
        out += NameOf(child) + "(";
        for (IMyXMLElement* attribute : *child->GetAttributes())
            out += std::string(attribute->GetName()) + "=" + attribute->GetValue() + ";";
        out += ")";
    }
    return out;
}

TEST_F(XmlHelperTest, DependencesAreSetInPlaceAndAppendedWhenNew) {
    IMyXMLNode* root = Root("<Node/>");
    CXMLHelper helper(root);
    // Setting an empty value for a name that does not exist adds nothing and still answers 0.
    EXPECT_EQ(helper.AddDependence("mesh", ""), 0) << "an empty value of a missing name";
    EXPECT_EQ(Children(root), "");

    EXPECT_EQ(helper.AddDependence("mesh", "a.msh"), 0);
    // A new name goes into a new Dependence child appended after the first, so its index is 1.
    EXPECT_EQ(helper.AddDependence("skin", "a.skn"), 1);
    EXPECT_EQ(Children(root), "Dependence(mesh=a.msh;)Dependence(skin=a.skn;)");
    // An existing name is set in place: the same child and index, and no new child.
    EXPECT_EQ(helper.AddDependence("mesh", "b.msh"), 0);
    EXPECT_EQ(helper.AddDependence("skin", "b.skn"), 1);
    EXPECT_EQ(Children(root), "Dependence(mesh=b.msh;)Dependence(skin=b.skn;)");

    EXPECT_STREQ(helper.GetDependence("skin"), "b.skn");
    EXPECT_STREQ(helper.GetDependence("Skin"), "") << "names are case-sensitive";
    EXPECT_STREQ(helper.GetDependence("missing"), "");
    // An empty or null name is refused with -1.
    EXPECT_EQ(helper.AddDependence("", "x"), -1);
    EXPECT_EQ(helper.AddDependence(nullptr, "x"), -1);
}

TEST_F(XmlHelperTest, ADependenceIndexCountsEveryChild) {
    IMyXMLNode* root = Root("<Node><Property ID='p'/><Node/><Dependence a='1' b='2'/></Node>");
    CXMLHelper helper(root);
    // The index counts every child, not only Dependence ones: Property, Node, then the Dependence
    // holding b, at index 2.
    EXPECT_EQ(helper.AddDependence("b", "3"), 2);
    // A new name gets a new Dependence child at the end, index 3, instead of joining the existing
    // one.
    EXPECT_EQ(helper.AddDependence("c", "4"), 3);
    EXPECT_EQ(Children(root), "Property(ID=p;)Node()Dependence(a=1;b=3;)Dependence(c=4;)");
}

TEST_F(XmlHelperTest, RemovingADependenceDropsChildrenLeftEmpty) {
    IMyXMLNode* root = Root("<Node><Dependence a='1' b='2'/><Dependence b='3'/><Other b='4'/></Node>");
    CXMLHelper helper(root);
    // b goes from both Dependence children; the second is left with no attributes and is removed,
    // while "Other" keeps its b.
    helper.RemoveDependence("b");
    EXPECT_EQ(Children(root), "Dependence(a=1;)Other(b=4;)");
    EXPECT_STREQ(helper.GetDependence("b"), "");
    // A null value removes the name; the first child is then empty and is dropped too.
    EXPECT_EQ(helper.AddDependence("a", nullptr), 0);
    EXPECT_EQ(Children(root), "Other(b=4;)");
}

TEST_F(XmlHelperTest, PropertiesAreFoundByTheirId) {
    IMyXMLNode* root =
        Root("<Node><Dependence ID='Color' Value='no'/><Property ID='Color'/><Property ID='Size' Value='2'/></Node>");
    CXMLHelper helper(root);
    IMyXMLNode* color = helper.GetProperty("Color");
    ASSERT_NE(color, nullptr);
    // The Dependence child with ID "Color" is skipped; the Property at index 1 is found.
    EXPECT_EQ(color, root->GetChildren()->at(1)) << "only Property children count";
    EXPECT_EQ(helper.GetProperty("color"), nullptr);
    EXPECT_STREQ(helper.GetPropertyValue("Size", "fallback"), "2");
    // A property without a Value attribute answers the fallback.
    EXPECT_STREQ(helper.GetPropertyValue("Color", "fallback"), "fallback") << "no Value attribute";
    EXPECT_STREQ(helper.GetPropertyValue("Missing", "fallback"), "fallback");
    // A null fallback comes back as null.
    EXPECT_EQ(helper.GetPropertyValue("Missing", nullptr), nullptr);

    // Adding an existing property returns the element already there.
    EXPECT_EQ(helper.AddProperty("Color"), color);
    EXPECT_EQ(helper.AddProperty("Color", "1;1;1;1"), color);
    // A value given again replaces the one before, so the text ends with "0;0;0;1".
    EXPECT_EQ(helper.AddProperty("Color", "0;0;0;1"), color);
    // A new id is appended as a new Property child.
    IMyXMLNode* made = helper.AddProperty("New", "v");
    EXPECT_EQ(helper.GetProperty("New"), made);
    EXPECT_EQ(Children(root),
              "Dependence(ID=Color;Value=no;)Property(ID=Color;Value=0;0;0;1;)Property(ID=Size;Value=2;)"
              "Property(ID=New;Value=v;)");
}

TEST_F(XmlHelperTest, NodeElementsAreFoundByNameAndIdTogether) {
    IMyXMLNode* root = Root(
        "<Node>"
        "<Property Name='box' ID='7'/>"
        "<Node Name='box' ID='8'/>"
        "<Node Name='Box' ID='7'/>"
        "<Node ID='7'/>"
        "<Node Name='box' ID='007'/>"
        "<Node Name='box' ID='7'/>"
        "</Node>");
    CXMLHelper helper(root);
    StubNode box("box", 7);
    // Index 0 is no Node, 1 has the wrong ID, 2 a name differing in case, 3 no name; index 4, ID
    // "007", matches 7 and comes before the exact match at index 5.
    EXPECT_EQ(helper.FindNodeElement(&box), root->GetChildren()->at(4)) << "ID is compared as a number";
    StubNode other("box", 9);
    EXPECT_EQ(helper.FindNodeElement(&other), nullptr);
    // A helper on a childless element finds nothing.
    EXPECT_EQ(CXMLHelper(root->GetChildren()->at(1)).FindNodeElement(&box), nullptr) << "no children";
    // When an element already exists, Get returns it instead of making one.
    EXPECT_EQ(helper.GetNodeElement(&box), root->GetChildren()->at(4));
}

TEST_F(XmlHelperTest, MissingNodeElementsAreMadeWithNameThenSignedId) {
    IMyXMLNode* root = Root("<Node/>");
    CXMLHelper helper(root);
    // The unsigned id 0xFFFFFFFE is written back as the signed text -2.
    StubNode node("wheel", 0xFFFFFFFEu);
    IMyXMLNode* made = helper.GetNodeElement(&node);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(Children(root), "Node(Name=wheel;ID=-2;)");
    // Asking again finds the element made before; no second child appears.
    EXPECT_EQ(helper.GetNodeElement(&node), made);
    EXPECT_EQ(helper.FindNodeElement(&node), made);

    // Attributes already on the element are overwritten, not added twice.
    CXMLHelper(made).AddNodeAttributes(&node);
    EXPECT_EQ(Children(root), "Node(Name=wheel;ID=-2;)") << "set again, not repeated";
}

TEST_F(XmlHelperTest, BuildNodeTreeMirrorsTheTreeButNotBelowAReferenceNode) {
    IMyXMLNode* root = Root("<Scene/>");
    // ref has the reference class, so its child "inside" must not be mirrored.
    StubNode top("top", 1), a("a", 2), a1("a1", 3), ref("ref", 4, ClassId::ReferenceNode), inside("inside", 5);
    top.Add(&a);
    a.Add(&a1);
    top.Add(&ref);
    ref.Add(&inside);

    // The returned element is the one for top, made under the helper's element.
    IMyXMLNode* element = CXMLHelper(root).BuildNodeTree(&top);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(Children(root), "Node(Name=top;ID=1;)");
    EXPECT_EQ(Children(element), "Node(Name=a;ID=2;)Node(Name=ref;ID=4;)");
    EXPECT_EQ(Children(element->GetChildren()->at(0)), "Node(Name=a1;ID=3;)");
    // ref gets its own element but nothing below it.
    EXPECT_EQ(Children(element->GetChildren()->at(1)), "");

    // A second build from the root reuses the existing elements and adds no children.
    EXPECT_EQ(CXMLHelper(root).BuildNodeTree(&top), element) << "a second build finds what the first made";
    EXPECT_EQ(Children(element), "Node(Name=a;ID=2;)Node(Name=ref;ID=4;)");
}

TEST(XmlHelper, WithoutAnElementNothingIsFoundOrMade) {
    CXMLHelper helper(nullptr);
    StubNode node("n", 1);
    EXPECT_EQ(helper.AddDependence("a", "1"), -1);
    // With no element, an empty value still answers 0, while a real value above answers -1.
    EXPECT_EQ(helper.AddDependence("a", ""), 0);
    EXPECT_STREQ(helper.GetDependence("a"), "");
    helper.RemoveDependence("a");
    EXPECT_EQ(helper.AddProperty("p", "v"), nullptr);
    EXPECT_EQ(helper.GetProperty("p"), nullptr);
    EXPECT_STREQ(helper.GetPropertyValue("p", "fallback"), "fallback");
    helper.AddNodeAttributes(&node);
    EXPECT_EQ(helper.GetNodeElement(&node), nullptr);
    EXPECT_EQ(helper.BuildNodeTree(&node), nullptr);

}

TEST(XmlHelper, IsACountedObjectOfClassZero) {
    // Made with new because the last Release destroys it.
    auto* helper = new CXMLHelper(nullptr);
    IUnknow* out = nullptr;
    EXPECT_EQ(helper->ClassID(), 0);
    // Class 0 is accepted and hands out the helper itself with one more reference, hence Release
    // answering 1 and then 0.
    EXPECT_EQ(helper->Query(&out, 0, nullptr), 0);
    EXPECT_EQ(out, helper);
    EXPECT_EQ(helper->Query(&out, ClassId::XMLDocument, nullptr), -1);
    EXPECT_EQ(helper->Release(), 1);
    EXPECT_EQ(helper->Release(), 0);
}

}  // namespace
}  // namespace Vexa
