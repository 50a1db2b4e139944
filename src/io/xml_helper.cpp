/*
 * Implements CXMLHelper's lookups as linear scans of the borrowed element's direct children,
 * matched by tag through the element view and by attribute value with null-aware string
 * comparison. Properties and node elements are looked up first and made only when missing, so
 * repeated calls reuse one child. Dependences are attributes that may be spread over any number of
 * "Dependence" children. BuildNodeTree recurses through GetNodeElement with a fresh helper for
 * each level.
 */
#include "io/xml_helper.h"

#include <cstring>
#include <string>

#include "io/xml_values.h"
#include "vexa/class_ids.h"
#include "vexa/node.h"
#include "vexa/xml.h"

namespace Vexa {

namespace {

const char kDependence[] = "Dependence";
const char kProperty[] = "Property";
const char kNode[] = "Node";
const char kId[] = "ID";
const char kName[] = "Name";
const char kValue[] = "Value";

// A null on either side never matches, so a missing attribute never equals a name.
bool Same(const char* a, const char* b) { return a != nullptr && b != nullptr && std::strcmp(a, b) == 0; }

// Every element is also its element view, which carries the tag name.
bool IsNamed(IMyXMLNode* element, const char* name) {
    auto* view = dynamic_cast<IMyXMLElement*>(element);
    return view != nullptr && Same(view->GetName(), name);
}

const char* NodeName(INode3D* node) {
    const char* name = node->Name();
    return name == nullptr ? "" : name;
}

// Ids are written as signed numbers: the id's bits read as int.
int NodeId(INode3D* node) { return static_cast<int>(node->GetID()); }

}  // namespace

int CXMLHelper::AddDependence(const char* name, const char* value) {
    // The empty-value check comes before the name check, so an empty value with a null name still
    // returns 0 and removes nothing.
    if (value == nullptr || *value == '\0') {
        RemoveDependence(name);
        return 0;
    }
    if (m_element == nullptr || name == nullptr || *name == '\0') return -1;
    // The index is a position among all children, not only "Dependence" ones: with a property at 0
    // and a dependence at 1, a match returns 1.
    const XMLNodeList& children = *m_element->GetChildren();
    for (size_t index = 0; index < children.size(); ++index) {
        if (!IsNamed(children[index], kDependence)) continue;
        for (IMyXMLElement* attribute : *children[index]->GetAttributes()) {
            if (Same(attribute->GetName(), name)) {
                attribute->SetValue(value);
                return static_cast<int>(index);
            }
        }
    }
    // Taken before AddChild, so it is the new child's position when appended last; it is returned
    // even when AddChild gives null.
    const int index = static_cast<int>(children.size());
    if (IMyXMLNode* dependence = m_element->AddChild(kDependence)) dependence->AddAttribute(name, value);
    return index;
}

const char* CXMLHelper::GetDependence(const char* name) {
    if (m_element == nullptr || name == nullptr) return "";
    for (IMyXMLNode* child : *m_element->GetChildren()) {
        if (!IsNamed(child, kDependence)) continue;
        for (IMyXMLElement* attribute : *child->GetAttributes())
            if (Same(attribute->GetName(), name)) return attribute->GetValue();
    }
    return "";
}

void CXMLHelper::RemoveDependence(const char* name) {
    if (m_element == nullptr || name == nullptr) return;
    // A copy: removing children refills the element's own list.
    const XMLNodeList children = *m_element->GetChildren();
    for (IMyXMLNode* child : children) {
        if (!IsNamed(child, kDependence)) continue;
        // Bounded by the attribute count, whatever the element does with
        // a repeated name.
        for (size_t n = child->GetAttributes()->size(); n > 0 && child->GetAttribute(name) != nullptr; --n)
            child->RemoveAttribute(name);
        // Checked after the removals, so a child that still holds other names stays.
        if (child->GetAttributes()->empty()) m_element->RemoveChild(child);
    }
}

IMyXMLNode* CXMLHelper::AddProperty(const char* name, const char* value) {
    // GetProperty runs first inside, so a property already present is returned and receives the
    // Value attribute too.
    IMyXMLNode* property = AddProperty(name);
    if (property != nullptr) property->AddAttribute(kValue, value);
    return property;
}

IMyXMLNode* CXMLHelper::AddProperty(const char* name) {
    if (IMyXMLNode* property = GetProperty(name)) return property;
    // Reached only when GetProperty found nothing; it makes the same null checks and gives null
    // for them.
    if (m_element == nullptr || name == nullptr) return nullptr;
    IMyXMLNode* property = m_element->AddChild(kProperty);
    if (property != nullptr) property->AddAttribute(kId, name);
    return property;
}

IMyXMLNode* CXMLHelper::GetProperty(const char* name) {
    if (m_element == nullptr || name == nullptr) return nullptr;
    for (IMyXMLNode* child : *m_element->GetChildren())
        if (IsNamed(child, kProperty) && Same(ElementAttribute(child, kId), name)) return child;
    return nullptr;
}

const char* CXMLHelper::GetPropertyValue(const char* name, const char* fallback) {
    IMyXMLNode* property = GetProperty(name);
    // A missing property and a missing Value both give fallback, which may itself be null.
    const char* value = property == nullptr ? nullptr : ElementAttribute(property, kValue);
    return value == nullptr ? fallback : value;
}

void CXMLHelper::AddNodeAttributes(INode3D* node) {
    if (m_element == nullptr || node == nullptr) return;
    m_element->AddAttribute(kName, NodeName(node));
    // The ID is written as a signed decimal of the id's bits, the same form FindNodeElement parses
    // back.
    m_element->AddAttribute(kId, XmlValue::IntText(NodeId(node)).c_str());
}

IMyXMLNode* CXMLHelper::FindNodeElement(INode3D* node) {
    if (m_element == nullptr || node == nullptr) return nullptr;
    const char* name = NodeName(node);
    const int id = NodeId(node);
    for (IMyXMLNode* child : *m_element->GetChildren()) {
        // Names must match exactly: a node without a name matches an element whose Name is "", not
        // one with no Name attribute.
        if (!IsNamed(child, kNode) || !Same(ElementAttribute(child, kName), name)) continue;
        const char* idText = ElementAttribute(child, kId);
        // An element without an ID attribute is skipped even when its Name matches.
        if (idText != nullptr && XmlValue::ReadInt(idText) == id) return child;
    }
    return nullptr;
}

IMyXMLNode* CXMLHelper::GetNodeElement(INode3D* node) {
    if (IMyXMLNode* element = FindNodeElement(node)) return element;
    if (m_element == nullptr || node == nullptr) return nullptr;
    // AddChild may give null; the helper on null then writes nothing, and null is returned.
    IMyXMLNode* element = m_element->AddChild(kNode);
    CXMLHelper(element).AddNodeAttributes(node);
    return element;
}

IMyXMLNode* CXMLHelper::BuildNodeTree(INode3D* node) {
    IMyXMLNode* element = GetNodeElement(node);
    // GetNodeElement gives null for a null node, so node is used only once an element exists; a
    // reference node keeps its element but its children are not visited.
    if (element == nullptr || node->ClassID() == ClassId::ReferenceNode) return element;
    if (NodeList* children = node->GetChildren()) {
        CXMLHelper below(element);
        for (INode3D* child : *children) below.BuildNodeTree(child);
    }
    return element;
}

const char* ElementAttribute(IMyXMLNode* element, const char* name) {
    // A null element gives null without calling into it.
    IMyXMLElement* attribute = element != nullptr ? element->GetAttribute(name) : nullptr;
    return attribute == nullptr ? nullptr : attribute->GetValue();
}

void ReplaceAttribute(IMyXMLNode* element, const char* name, const std::string& value) {
    if (element == nullptr) return;
    // Removing first leaves one attribute of that name instead of adding a second.
    element->RemoveAttribute(name);
    element->AddAttribute(name, value.c_str());
}

}  // namespace Vexa
