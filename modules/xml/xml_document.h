#pragma once
// XmlDocument: an XML document (class id 33) on a pugixml tree, made by the
// module's factory with one reference for the creator. It owns the tree and
// one wrapper object for every element and attribute it has handed out;
// they all end with the document.
//
// Limits, so that no input can make the module (or a caller walking the
// tree recursively) run away: a parsed text is at most kMaxTextBytes long,
// elements nest at most kMaxDepth deep (the top element is depth 1) and an
// element never repeats an attribute name; AddChild and SetParent keep the
// depth limit too, so every saved document parses again.

#include <cstddef>
#include <deque>
#include <string>
#include <unordered_map>

#include <pugixml.hpp>

#include "vexa/counted.h"
#include "vexa/xml.h"
#include "xml_attribute.h"
#include "xml_node.h"

namespace Vexa::Xml {

class XmlDocument final : public Counted<IMyXMLDom> {
public:
    static constexpr std::size_t kMaxTextBytes = std::size_t{64} << 20;
    static constexpr int kMaxDepth = 256;
    // The tag of the top element of a new document; whoever fills the
    // document usually renames it.
    static constexpr const char* kNewTopName = "Root";

    // The document of text: null when text is null, longer than
    // kMaxTextBytes, malformed, has no or several top elements, text beside
    // them, nesting deeper than kMaxDepth or a repeated attribute name.
    static XmlDocument* Parse(const char* text);
    // A new document with an empty top element, bound to path for Save;
    // null for a null path.
    static XmlDocument* CreateAt(const char* path);

    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;

    int ClassID() override;
    const char* Path() override { return m_path.c_str(); }
    IMyXMLNode* GetRoot() override;
    void SetPath(const char* path) override;
    // Indented with two spaces, UTF-8, with an XML declaration. "$" paths
    // are data paths; false for null or "" or a file that cannot be written.
    bool FormatToFile(const char* path) override;
    bool Save() override;

    // The wrapper of an element (null for anything else) or of an attribute
    // of owner, made on first use.
    XmlNode* NodeFor(pugi::xml_node node);
    XmlAttribute* AttributeFor(pugi::xml_node owner, pugi::xml_attribute attribute);
    // Call before pugixml frees them: the wrappers of every element and
    // attribute of subtree (or of one attribute) become empty and are
    // forgotten, so that a later element at the same address gets its own.
    void Retire(pugi::xml_node subtree);
    void Retire(pugi::xml_attribute attribute);

    // Nesting level of an element (top element 1) and levels of elements in
    // a subtree (1 for an element without child elements).
    static int DepthOf(pugi::xml_node element);
    static int HeightOf(pugi::xml_node element);

private:
    XmlDocument() = default;
    ~XmlDocument() override = default;

    bool IsWellFormedTree() const;

    pugi::xml_document m_document;
    std::string m_path;
    std::unordered_map<pugi::xml_node_struct*, XmlNode*> m_nodes;
    std::unordered_map<pugi::xml_attribute_struct*, XmlAttribute*> m_attributes;
    // Every wrapper ever made, at a stable address, retired ones included.
    std::deque<XmlNode> m_nodeStore;
    std::deque<XmlAttribute> m_attributeStore;
};

}  // namespace Vexa::Xml
