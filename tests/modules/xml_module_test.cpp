// The XML module, loaded the way the core loads it: documents made by class
// id 33, parsing and refusing texts, the element tree and its order, saving
// and parsing again, the limits, and what happens to element objects that
// callers keep.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/library.h"
#include "support/test_support.h"
#include "vexa/class_ids.h"
#include "vexa/core.h"
#include "vexa/xml.h"

namespace Vexa {
namespace {

using TestKit::ReadFile;
using TestKit::ScopedWorkDir;
using TestKit::WriteFile;

constexpr int kMaxDepth = 256;  // the module's documented nesting limit

std::string XmlModulePath() { return TestKit::EngineModulePath("xml"); }

// The module's class object, made once for the test program.
IUnknow* Factory() {
    // The lambda runs only on the first call, as a function-local static initialiser, so the
    // library is loaded once for the whole program and never freed. If the lambda throws, the
    // static stays uninitialised and the next call tries again.
    static IUnknow* factory = [] {
        Platform::LibraryHandle library = Platform::LoadLibrary(XmlModulePath());
        if (library == nullptr) throw std::runtime_error("cannot load " + XmlModulePath());
        auto getClass = reinterpret_cast<GetClassFunction>(Platform::GetProcAddress(library, kGetClassSymbol));
        return getClass(nullptr);
    }();
    return factory;
}

// This deleter gives back one reference with Release instead of deleting the object, so a DomRef
// drops its reference when it goes out of scope.
struct ReleaseRef {
    void operator()(IUnknow* object) const {
        if (object != nullptr) object->Release();
    }
};
using DomRef = std::unique_ptr<IMyXMLDom, ReleaseRef>;

// What the factory answers: the document, or null when it answered -1 (and
// then left out alone).
DomRef Open(int mode, const char* text) {
    OpenRequest request = MakeXMLRequest(mode, text);
    // A sentinel pointer that is only compared and never dereferenced. If Query wrote anything to
    // out while refusing, out would no longer equal it and the check below would fail.
    IUnknow* const untouched = reinterpret_cast<IUnknow*>(0x1);
    IUnknow* out = untouched;
    // Query returns 0 and fills out on success. Any other code counts as a refusal, and the
    // refusal code must be exactly -1.
    const int code = Factory()->Query(&out, ClassId::XMLDocument, &request);
    if (code != 0) {
        EXPECT_EQ(code, -1);
        EXPECT_EQ(out, untouched) << "a refused request leaves out alone";
        return nullptr;
    }
    // The cast checks that the object behind the IUnknow pointer really implements IMyXMLDom, not
    // just that Query returned something.
    auto* document = dynamic_cast<IMyXMLDom*>(out);
    EXPECT_NE(document, nullptr) << "class 33 is a document";
    return DomRef(document);
}

DomRef Parse(const std::string& text) { return Open(XMLOpenMode::Parse, text.c_str()); }
DomRef NewAt(const char* path) { return Open(XMLOpenMode::NewAtPath, path); }

// Nodes are cast to the element view to reach their name and value. NameOf therefore requires an
// element node, because a node that is not an element casts to null.
IMyXMLElement* View(IMyXMLNode* node) { return dynamic_cast<IMyXMLElement*>(node); }
std::string NameOf(IMyXMLNode* node) { return View(node)->GetName(); }

// The tree below node as one line: name, attributes in order, text and
// children in order.
std::string Describe(IMyXMLNode* node) {
    // For <a x='1'><b>t</b></a> the result is a(x=1;){b()'t'}. Each attribute ends with ';', a
    // non-empty value is quoted, and braces appear only when there are children, so an empty
    // element is just a().
    std::string out = NameOf(node) + "(";
    for (IMyXMLElement* attribute : *node->GetAttributes())
        out += std::string(attribute->GetName()) + "=" + attribute->GetValue() + ";";
    out += ")";
    // An empty value adds nothing. This is how the accepted case with indentation between elements
    // shows that whitespace-only text between tags is not stored as a value.
    if (*View(node)->GetValue() != '\0') out += "'" + std::string(View(node)->GetValue()) + "'";
    // The children list is copied into a local before the recursion, so the walk runs over that
    // copy.
    const XMLNodeList children = *node->GetChildren();
    if (!children.empty()) {
        out += "{";
        for (IMyXMLNode* child : children) out += Describe(child);
        out += "}";
    }
    return out;
}

// Nested(3) gives <e><e><e></e></e></e>, a single chain depth levels deep with the outermost e as
// the top element.
std::string Nested(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += "<e>";
    for (int i = 0; i < depth; ++i) text += "</e>";
    return text;
}

TEST(XmlModule, TheFactoryAnswersDocumentRequestsOnly) {
    IUnknow* out = nullptr;
    OpenRequest request = MakeXMLRequest(XMLOpenMode::Parse, "<a/>");
    // A class id other than XMLDocument is refused even when the request itself is a valid XML
    // request.
    EXPECT_EQ(Factory()->Query(&out, ClassId::Package, &request), -1);
    // A missing request, or a missing place to put the answer, is refused as well.
    EXPECT_EQ(Factory()->Query(&out, ClassId::XMLDocument, nullptr), -1);
    EXPECT_EQ(Factory()->Query(nullptr, ClassId::XMLDocument, &request), -1);
    request.mode = 2;  // the first word marks the record as an XML request
    EXPECT_EQ(Factory()->Query(&out, ClassId::XMLDocument, &request), -1);
    EXPECT_EQ(Open(1, "<a/>"), nullptr) << "unknown open mode";
    EXPECT_EQ(Open(XMLOpenMode::Parse, nullptr), nullptr);
    EXPECT_EQ(Open(XMLOpenMode::NewAtPath, nullptr), nullptr);
    // None of the refused calls above wrote to out, so it is still the null it started as.
    EXPECT_EQ(out, nullptr);

    DomRef document = Parse("<a/>");
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->ClassID(), ClassId::XMLDocument);
    // A parsed document has no path. Path then gives an empty string, not null, since STREQ
    // against null would fail.
    EXPECT_STREQ(document->Path(), "");
}

TEST(XmlModule, TextsThatAreNotOneWellFormedElementTreeAreRefused) {
    // Each entry breaks one rule. The list covers: empty or blank text, text with no element, an
    // unclosed or mismatched tag, and two top elements. It also covers text after or before the
    // element, a repeated attribute name, and an unquoted value. The rest are a name starting with
    // a digit, a space after '<', and a declaration or comment with nothing after it.
    const std::vector<std::string> refused = {
        "", "   ", "plain text", "<a>", "<a></b>", "<a/><b/>", "<a/>tail", "tail<a/>", "<a x='1' x='2'/>",
        "<a x=1/>", "<1a/>", "< a/>", "<?xml version='1.0'?>", "<!-- only a comment -->",
    };
    for (const std::string& text : refused) EXPECT_EQ(Parse(text), nullptr) << text;

    // Each pair is the input and its Describe form. The inputs cover a declaration and trailing
    // newline, leading bytes before the element, and a dropped comment. They also cover a skipped
    // DOCTYPE with entity references expanded in a value, CDATA kept as raw text, and indentation
    // discarded.
    const std::vector<std::pair<std::string, std::string>> accepted = {
        {"<?xml version=\"1.0\"?>\n<a/>\n", "a()"},
        {"\xEF\xBB\xBF<a/>", "a()"},
        {"<a><!-- dropped --><b/></a>", "a(){b()}"},
        {"<!DOCTYPE a><a x='&lt;&amp;'/>", "a(x=<&;)"},
        {"<a><![CDATA[<raw>]]></a>", "a()'<raw>'"},
        {"<a>\n  <b>t</b>\n</a>", "a(){b()'t'}"},
    };
    // ASSERT stops the whole test at the first accepted text that comes back refused, since
    // Describe would otherwise dereference null.
    for (const auto& [text, tree] : accepted) {
        DomRef document = Parse(text);
        ASSERT_NE(document, nullptr) << text;
        EXPECT_EQ(Describe(document->GetRoot()), tree) << text;
    }
}

TEST(XmlModule, NestingIsBoundedWithoutExhaustingTheStack) {
    // The root counts as level 1, so Nested(256) reaches level 256 exactly and Nested(257) is one
    // too many.
    EXPECT_NE(Parse(Nested(kMaxDepth)), nullptr);
    EXPECT_EQ(Parse(Nested(kMaxDepth + 1)), nullptr);
    // 200000 levels, and 200000 bare '<' with no closing at all, must both come back refused
    // rather than recursing until the stack runs out.
    EXPECT_EQ(Parse(Nested(200000)), nullptr);
    EXPECT_EQ(Parse(std::string(200000, '<')), nullptr);

    // A chain one level short of the limit leaves room for exactly one more level below its
    // innermost element.
    DomRef document = Parse(Nested(kMaxDepth - 1));
    ASSERT_NE(document, nullptr);
    IMyXMLNode* deepest = document->GetRoot();
    while (!deepest->GetChildren()->empty()) deepest = deepest->GetChildren()->front();
    IMyXMLNode* last = deepest->AddChild("last");
    ASSERT_NE(last, nullptr) << "depth 256 is allowed";
    // Under last, at level 256, a new child would be at level 257.
    EXPECT_EQ(last->AddChild("deeper"), nullptr);

    // A subtree of two levels may not move under the deepest element.
    IMyXMLNode* pair = document->GetRoot()->AddChild("pair");
    pair->AddChild("below");
    // Under deepest, at level 255, pair would land at level 256 and below at 257, so the move is
    // refused and pair keeps the root as its parent.
    pair->SetParent(deepest);
    EXPECT_EQ(pair->GetParent(), document->GetRoot());
}

TEST(XmlModule, AHugeTextIsRefusedBeforeParsing) {
    // 64u << 20 is 67108864 'x' characters inside an otherwise well-formed element, so the size is
    // the only reason left to refuse it.
    std::string text = "<a>" + std::string(64u << 20, 'x') + "</a>";
    EXPECT_EQ(Parse(text), nullptr);
}

TEST(XmlModule, ASavedDocumentParsesBackToTheSameTree) {
    // The relative file names below resolve inside this scoped working directory.
    ScopedWorkDir dir("xml_round_trip");
    // Unlike Parse, NewAt binds the document to a path, which Save later writes to.
    DomRef document = NewAt("scene.xml");
    ASSERT_NE(document, nullptr);
    EXPECT_STREQ(document->Path(), "scene.xml");
    IMyXMLNode* root = document->GetRoot();
    ASSERT_NE(root, nullptr);
    // A new document's top element is named Root (see the last test), and it is renamed here.
    View(root)->SetName("Scene");
    // Attributes are added z then a, so the expected tree checks that insertion order, not
    // alphabetical order, survives saving.
    root->AddAttribute("z", "last letter first");
    // The value holds both quote kinds, markup characters, a newline and a tab. It must come back
    // unchanged after Save writes it and Parse reads it again.
    root->AddAttribute("a", "quotes \" ' and <&> marks\nline\ttab");
    IMyXMLNode* node = root->AddChild("Node");
    node->AddAttribute("Name", "caf\xC3\xA9");
    node->AddAttribute("ID", "-1");
    node->AddChild("Property")->AddAttribute("ID", "Matrix");
    // The leading and trailing spaces of the text must survive the round trip.
    node->AddChildText("Note", "  spaced text  ");
    root->AddChild("Dependence")->AddAttribute("mesh", "meshes/a.msh");
    // An element with no attributes, value or children comes back as Empty().
    root->AddChild("Empty");
    // The tree is taken before saving, so the comparison covers everything Save has to write.
    const std::string tree = Describe(root);

    ASSERT_TRUE(document->Save());
    DomRef again = Parse(ReadFile("scene.xml"));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(Describe(again->GetRoot()), tree);
    // Pinning the literal tree means a Save and Parse pair that lost the same detail on both sides
    // would still fail.
    EXPECT_EQ(tree,
              "Scene(z=last letter first;a=quotes \" ' and <&> marks\nline\ttab;){"
              "Node(Name=caf\xC3\xA9;ID=-1;){Property(ID=Matrix;)Note()'  spaced text  '}"
              "Dependence(mesh=meshes/a.msh;)Empty()}");
}

TEST(XmlModule, FormatToFileWritesIndentedText) {
    ScopedWorkDir dir("xml_format");
    DomRef document = Parse("<Scene a='1'><Node Name='x'><Property ID='p' Value='v'/></Node><Node/></Scene>");
    ASSERT_NE(document, nullptr);
    ASSERT_TRUE(document->FormatToFile("out.xml"));
    // The expected output uses two spaces per nesting level and double-quoted attributes in
    // insertion order. Elements with no children are closed with ' />', and a newline follows
    // every line, including the last.
    EXPECT_EQ(ReadFile("out.xml"),
              "<?xml version=\"1.0\"?>\n"
              "<Scene a=\"1\">\n"
              "  <Node Name=\"x\">\n"
              "    <Property ID=\"p\" Value=\"v\" />\n"
              "  </Node>\n"
              "  <Node />\n"
              "</Scene>\n");
    // An empty name, a null name, and a folder that does not exist each give false rather than a
    // partial file.
    EXPECT_FALSE(document->FormatToFile(""));
    EXPECT_FALSE(document->FormatToFile(nullptr));
    EXPECT_FALSE(document->FormatToFile("missing/folder/out.xml"));
    EXPECT_FALSE(document->Save()) << "a parsed document has no path of its own";
    // After SetPath, Save writes to the bound name the same text FormatToFile wrote, as the
    // comparison below checks.
    document->SetPath("bound.xml");
    EXPECT_TRUE(document->Save());
    EXPECT_EQ(ReadFile("bound.xml"), ReadFile("out.xml"));
}

TEST(XmlModule, AddAttributeReplacesTheValueOfAnExistingNameInPlace) {
    DomRef document = Parse("<a first='1' second='2' third='3'/>");
    IMyXMLNode* root = document->GetRoot();
    IMyXMLElement* second = root->GetAttribute("second");
    // Adding an existing name returns that same attribute object with the new value and keeps its
    // place, second of three.
    EXPECT_EQ(root->AddAttribute("second", "two"), second);
    EXPECT_STREQ(second->GetValue(), "two");
    EXPECT_EQ(Describe(root), "a(first=1;second=two;third=3;)");
    // A null value is stored as an empty value, and the new attribute goes at the end.
    root->AddAttribute("fourth", nullptr);
    EXPECT_EQ(Describe(root), "a(first=1;second=two;third=3;fourth=;)");
}

TEST(XmlModule, NamesThatCouldNotBeReadBackAreRefused) {
    DomRef document = Parse("<a x='1' y='2'/>");
    IMyXMLNode* root = document->GetRoot();
    // Each of these names is empty, starts with a digit or '-', or holds a space or '<', so all
    // three adders return null for it.
    for (const char* name : {"", "1st", "with space", "a<b", "-x"}) {
        EXPECT_EQ(root->AddChild(name), nullptr) << name;
        EXPECT_EQ(root->AddChildText(name, "t"), nullptr) << name;
        EXPECT_EQ(root->AddAttribute(name, "v"), nullptr) << name;
    }
    EXPECT_EQ(root->AddChild(nullptr), nullptr);
    EXPECT_EQ(root->AddAttribute(nullptr, "v"), nullptr);
    // Renaming to an invalid name, or to the name of another attribute, is ignored. The element
    // stays a(x=1;y=2;).
    View(root)->SetName("bad name");
    root->GetAttribute("x")->SetName("9");
    root->GetAttribute("x")->SetName("y");  // y exists: names stay unique
    EXPECT_EQ(Describe(root), "a(x=1;y=2;)");
    // After a first letter, a name may hold ':', '-', '.', '_' and digits.
    root->GetAttribute("x")->SetName("ns:x-1.b_");
    EXPECT_EQ(Describe(root), "a(ns:x-1.b_=1;y=2;)");
}

TEST(XmlModule, ElementsAreAlsoElementViewsAndTextNodesAreNot) {
    DomRef document = Parse("<a><b>text</b><c/></a>");
    IMyXMLNode* root = document->GetRoot();
    IMyXMLNode* b = root->GetChild("b");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(NameOf(b), "b");
    // The element's value is its text. GetTextNode reaches the same text as a separate node
    // object.
    EXPECT_STREQ(View(b)->GetValue(), "text");
    ASSERT_NE(b->GetTextNode(), nullptr);
    EXPECT_STREQ(b->GetTextNode()->GetContent(), "text");
    // An element with no text has no text node at all.
    EXPECT_EQ(root->GetChild("c")->GetTextNode(), nullptr);
    EXPECT_EQ(root->GetChild("missing"), nullptr);
    EXPECT_EQ(root->GetChild(nullptr), nullptr);
    EXPECT_EQ(root->GetAttribute("missing"), nullptr);

    // AddChildText returns the text node inside the new note element, not the element itself.
    IMyXMLTextNode* text = root->AddChildText("note", "hello");
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text->GetContent(), "hello");
    EXPECT_EQ(dynamic_cast<IMyXMLElement*>(text), nullptr);
    // The text node and the element view share one text, so changing the element's value changes
    // what the text node reports.
    View(root->GetChild("note"))->SetValue("changed");
    EXPECT_STREQ(text->GetContent(), "changed");

    EXPECT_EQ(root->GetParent(), nullptr);
    EXPECT_EQ(b->GetParent(), root);
    IUnknow* asked = nullptr;
    // Asked with id 0, the node answers with itself and returns 0. Asking for the document class
    // id is refused.
    EXPECT_EQ(b->Query(&asked, 0, nullptr), 0);
    EXPECT_EQ(asked, static_cast<IUnknow*>(b));
    EXPECT_EQ(b->Query(&asked, ClassId::XMLDocument, nullptr), -1);
}

TEST(XmlModule, ChildrenMoveAndAreRemovedByNameOrByElement) {
    DomRef document = Parse("<r><a/><b/><a k='2'/><c>text<d/></c></r>");
    DomRef other = Parse("<o/>");
    IMyXMLNode* root = document->GetRoot();
    IMyXMLNode* a = root->GetChild("a");
    IMyXMLNode* c = root->GetChild("c");

    // The first a is the one moved, and it goes after c's existing child d. The a with k=2 stays
    // under r.
    a->SetParent(c);
    EXPECT_EQ(Describe(root), "r(){b()a(k=2;)c()'text'{d()a()}}");
    c->SetParent(a);  // a lies inside c's subtree
    // A move into the node's own subtree, into another document, or to no parent is ignored, so
    // the tree below is unchanged.
    c->SetParent(other->GetRoot());
    c->SetParent(nullptr);
    EXPECT_EQ(Describe(root), "r(){b()a(k=2;)c()'text'{d()a()}}");

    // Removal by name looks only at direct children. It takes a(k=2;), and the a now inside c
    // stays.
    root->RemoveChild("a");
    // Removing an element that is not a direct child, one from another document, or an unknown
    // name changes nothing.
    root->RemoveChild(c->GetChild("d"));  // not a child of root
    root->RemoveChild(other->GetRoot());
    root->RemoveChild("missing");
    EXPECT_EQ(Describe(root), "r(){b()c()'text'{d()a()}}");
    // RemoveChildAll drops c's child elements but keeps its text value.
    c->RemoveChildAll();
    EXPECT_EQ(Describe(root), "r(){b()c()'text'}") << "text stays";
    root->RemoveChild(c);
    EXPECT_EQ(Describe(root), "r(){b()}");
}

TEST(XmlModule, AttributesAreRemovedByName) {
    DomRef document = Parse("<r a='1' b='2' c='3'/>");
    IMyXMLNode* root = document->GetRoot();
    // Only b goes. An unknown name and a null name are both ignored, and the order of a and c is
    // kept.
    root->RemoveAttribute("b");
    root->RemoveAttribute("missing");
    root->RemoveAttribute(nullptr);
    EXPECT_EQ(Describe(root), "r(a=1;c=3;)");
    root->RemoveAttributeAll();
    EXPECT_EQ(Describe(root), "r()");
}

TEST(XmlModule, ElementObjectsLiveAsLongAsTheirDocument) {
    DomRef document = Parse("<r a='1'><x><y/></x></r>");
    IMyXMLNode* root = document->GetRoot();
    // Each call to GetRoot returns the same object, not a new wrapper.
    EXPECT_EQ(document->GetRoot(), root) << "one object per element";

    // Scene nodes release an element they never added a reference to.
    EXPECT_EQ(root->AddRef(), 1);
    EXPECT_EQ(root->Release(), 1);
    EXPECT_EQ(root->Release(), 1);
    EXPECT_EQ(NameOf(root), "r");

    IMyXMLNode* x = root->GetChild("x");
    IMyXMLNode* y = x->GetChild("y");
    IMyXMLElement* a = root->GetAttribute("a");
    // Removing x also detaches y, which went with it, so the loop below covers both objects.
    root->RemoveChild(x);
    root->RemoveAttribute("a");
    // Removed: still objects to call, empty and inert.
    for (IMyXMLNode* gone : {x, y}) {
        EXPECT_EQ(NameOf(gone), "");
        EXPECT_TRUE(gone->GetChildren()->empty());
        EXPECT_EQ(gone->AddChild("z"), nullptr);
        EXPECT_EQ(gone->AddAttribute("k", "v"), nullptr);
        EXPECT_EQ(gone->GetParent(), nullptr);
        // Attaching a removed element back under root is ignored; the final tree r() shows x did
        // not return.
        gone->SetParent(root);
    }
    EXPECT_STREQ(a->GetName(), "");
    // A removed attribute ignores new values and keeps reporting an empty one.
    a->SetValue("ignored");
    EXPECT_STREQ(a->GetValue(), "");

    // New elements get objects of their own, whatever memory they reuse.
    for (int i = 0; i < 8; ++i) {
        IMyXMLNode* fresh = root->AddChild("fresh");
        EXPECT_NE(fresh, x);
        EXPECT_NE(fresh, y);
        EXPECT_NE(fresh->AddAttribute("a", "2"), a);
        root->RemoveChild(fresh);
    }
    // After the removals and the rounds, root has neither the attribute a nor any children.
    EXPECT_EQ(Describe(root), "r()");
}

TEST(XmlModule, ANewDocumentHasAnEmptyTopElement) {
    DomRef document = NewAt("materials/m.xml");
    ASSERT_NE(document, nullptr);
    EXPECT_STREQ(document->Path(), "materials/m.xml");
    // A new document starts with exactly one element, named Root, with no attributes, value or
    // children.
    EXPECT_EQ(Describe(document->GetRoot()), "Root()");
}

}  // namespace
}  // namespace Vexa
