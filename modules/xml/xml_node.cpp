/*
 * Wraps one element for callers. Every other wrapper comes from the document's NodeFor and
 * AttributeFor, so the same element always gives the same pointer. Removals pass through the
 * document's Retire before pugixml frees anything. GetChildren and GetAttributes refill member
 * lists and return them, so the returned list changes on the next call.
 */
#include "xml_node.h"

#include "xml_document.h"
#include "xml_names.h"

namespace Vexa::Xml {

int XmlNode::Query(IUnknow** out, int classId, void*) {
    // Answers only for its own class id and gives back this object.
    if (out == nullptr || classId != ClassID()) return -1;
    *out = static_cast<IMyXMLNode*>(this);
    return 0;
}

IMyXMLTextNode* XmlNode::GetTextNode() { return m_node.text() ? &m_text : nullptr; }

void XmlNode::SetParent(IMyXMLNode* parent) {
    auto* target = dynamic_cast<XmlNode*>(parent);
    // Refuses wrappers from another document and detached wrappers on either side.
    if (target == nullptr || target->m_document != m_document || !m_node || !target->m_node) return;
    // With the target at depth 255 and a moved subtree of height 2, the result would reach 257,
    // over the 256 limit, so nothing moves.
    if (XmlDocument::DepthOf(target->m_node) + XmlDocument::HeightOf(m_node) > XmlDocument::kMaxDepth) return;
    // pugixml refuses (and leaves the tree alone) when target lies inside
    // this element's own subtree.
    target->m_node.append_move(m_node);
}

IMyXMLNode* XmlNode::AddChild(const char* name) {
    // A child of an element at depth 256 would sit at 257.
    if (!m_node || !IsName(name) || XmlDocument::DepthOf(m_node) >= XmlDocument::kMaxDepth) return nullptr;
    return m_document->NodeFor(m_node.append_child(name));
}

IMyXMLTextNode* XmlNode::AddChildText(const char* name, const char* text) {
    // AddChild returns what NodeFor made, which is always an XmlNode, so the cast holds.
    auto* child = static_cast<XmlNode*>(AddChild(name));
    if (child == nullptr) return nullptr;
    child->m_node.text().set(OrEmpty(text));
    return &child->m_text;
}

IMyXMLElement* XmlNode::AddAttribute(const char* name, const char* value) {
    if (!m_node || !IsName(name)) return nullptr;
    // An existing attribute is reused, so a name is never repeated on one element.
    pugi::xml_attribute attribute = m_node.attribute(name);
    if (!attribute) attribute = m_node.append_attribute(name);
    attribute.set_value(OrEmpty(value));
    return m_document->AttributeFor(m_node, attribute);
}

IMyXMLNode* XmlNode::GetParent() { return m_node ? m_document->NodeFor(m_node.parent()) : nullptr; }

IMyXMLNode* XmlNode::GetChild(const char* name) {
    if (!m_node || name == nullptr) return nullptr;
    return m_document->NodeFor(m_node.child(name));
}

IMyXMLElement* XmlNode::GetAttribute(const char* name) {
    if (!m_node || name == nullptr) return nullptr;
    return m_document->AttributeFor(m_node, m_node.attribute(name));
}

XMLNodeList* XmlNode::GetChildren() {
    m_children.clear();
    for (pugi::xml_node child : m_node.children())
        if (child.type() == pugi::node_element) m_children.push_back(m_document->NodeFor(child));
    return &m_children;
}

XMLElementList* XmlNode::GetAttributes() {
    m_attributes.clear();
    for (pugi::xml_attribute attribute : m_node.attributes())
        m_attributes.push_back(m_document->AttributeFor(m_node, attribute));
    return &m_attributes;
}

void XmlNode::Remove(pugi::xml_node child) {
    // Retire runs first because the wrappers are looked up by addresses that pugixml frees in
    // remove_child.
    m_document->Retire(child);
    m_node.remove_child(child);
}

void XmlNode::RemoveChild(const char* name) {
    if (!m_node || name == nullptr) return;
    if (pugi::xml_node child = m_node.child(name)) Remove(child);
}

void XmlNode::RemoveChild(IMyXMLNode* child) {
    auto* target = dynamic_cast<XmlNode*>(child);
    if (target == nullptr || target->m_document != m_document || !m_node) return;
    if (target->m_node && target->m_node.parent() == m_node) Remove(target->m_node);
}

void XmlNode::RemoveAttribute(const char* name) {
    if (!m_node || name == nullptr) return;
    // The loop retires and removes every attribute with that name, not just the first.
    while (pugi::xml_attribute attribute = m_node.attribute(name)) {
        m_document->Retire(attribute);
        m_node.remove_attribute(attribute);
    }
}

void XmlNode::RemoveChildAll() {
    pugi::xml_node child = m_node.first_child();
    while (child) {
        // The next sibling is taken before Remove frees the child. Only element children are
        // removed, so text stays.
        const pugi::xml_node next = child.next_sibling();
        if (child.type() == pugi::node_element) Remove(child);
        child = next;
    }
}

void XmlNode::RemoveAttributeAll() {
    // Every attribute is retired while still alive, before remove_attributes frees them all.
    for (pugi::xml_attribute attribute : m_node.attributes()) m_document->Retire(attribute);
    m_node.remove_attributes();
}

void XmlNode::SetName(const char* name) {
    if (m_node && IsName(name)) m_node.set_name(name);
}

const char* XmlNode::GetName() { return m_node.name(); }

const char* XmlNode::GetValue() { return m_node.child_value(); }

void XmlNode::SetValue(const char* value) {
    if (m_node) m_node.text().set(OrEmpty(value));
}

void XmlNode::Detach() {
    // An empty handle turns later calls into no-ops or empty answers.
    m_node = pugi::xml_node();
    m_children.clear();
    m_attributes.clear();
}

}  // namespace Vexa::Xml
