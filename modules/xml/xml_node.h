#pragma once
// XmlNode: one element of a document, both as IMyXMLNode (the tree) and as
// IMyXMLElement (tag name and text). Made and owned by the element's
// document (XmlDocument::NodeFor), one per element, never reference
// counted: AddRef and Release only answer 1, because callers release
// elements they never added a reference to. A removed element's object
// stays, empty, until the document ends.

#include <pugixml.hpp>

#include "vexa/xml.h"

namespace Vexa::Xml {

class XmlDocument;

class XmlNode final : public IMyXMLNode, public IMyXMLElement {
public:
    XmlNode(XmlDocument* document, pugi::xml_node node) : m_document(document), m_node(node) {}
    XmlNode(const XmlNode&) = delete;
    XmlNode& operator=(const XmlNode&) = delete;

    // Not counted: the document owns the object.
    int ClassID() override { return 0; }
    int AddRef() override { return 1; }
    int Release() override { return 1; }
    // Answers class id 0 with the node itself.
    int Query(IUnknow** out, int classId, void* arg) override;

    IMyXMLTextNode* GetTextNode() override;
    void SetParent(IMyXMLNode* parent) override;
    IMyXMLNode* AddChild(const char* name) override;
    IMyXMLTextNode* AddChildText(const char* name, const char* text) override;
    IMyXMLElement* AddAttribute(const char* name, const char* value) override;
    IMyXMLNode* GetParent() override;
    IMyXMLNode* GetChild(const char* name) override;
    IMyXMLElement* GetAttribute(const char* name) override;
    XMLNodeList* GetChildren() override;
    XMLElementList* GetAttributes() override;
    void RemoveChild(const char* name) override;
    void RemoveChild(IMyXMLNode* child) override;
    void RemoveAttribute(const char* name) override;
    void RemoveChildAll() override;
    void RemoveAttributeAll() override;

    // The element view: the tag and the element's text.
    void SetName(const char* name) override;
    const char* GetName() override;
    const char* GetValue() override;
    void SetValue(const char* value) override;

    pugi::xml_node Handle() const { return m_node; }
    XmlDocument* Document() const { return m_document; }
    // The element is about to be freed: from now on the object is empty.
    void Detach();

private:
    // The element's text, handed out as IMyXMLTextNode.
    class Text final : public IMyXMLTextNode {
    public:
        explicit Text(XmlNode* owner) : m_owner(owner) {}
        const char* GetContent() override { return m_owner->m_node.child_value(); }

    private:
        XmlNode* m_owner;
    };

    // Removes child (an element of this one) with its subtree.
    void Remove(pugi::xml_node child);

    XmlDocument* m_document;
    pugi::xml_node m_node;
    Text m_text{this};
    XMLNodeList m_children;
    XMLElementList m_attributes;
};

}  // namespace Vexa::Xml
