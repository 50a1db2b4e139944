#pragma once
// CXMLHelper: reads and writes the three kinds of child element a scene
// keeps under a node's XML element: "Node" elements (one per scene node,
// found by name and id), "Property" elements (ID and Value) and "Dependence"
// elements (one attribute per named reference). Nodes make one on the stack
// around their element; scripts make one with XMLHelper(element).
// Counted (class id 0); the element is borrowed: it belongs to its document,
// which must outlive the helper. A helper on null finds and makes nothing.

#include "vexa/counted.h"
#include "vexa/unknown.h"

#include <string>

namespace Vexa {

class INode3D;
class IMyXMLNode;

// The value of element's attribute name; null when the element or the
// attribute is missing.
const char* ElementAttribute(IMyXMLNode* element, const char* name);
// Sets element's attribute name to value, replacing any earlier one.
void ReplaceAttribute(IMyXMLNode* element, const char* name, const std::string& value);

class CXMLHelper final : public Counted<IUnknow> {
public:
    explicit CXMLHelper(IMyXMLNode* element) : m_element(element) {}

    // Sets the dependence name: an existing attribute of that name in a
    // "Dependence" child changes in place and the index of that child among
    // all children is returned; else a new "Dependence" child holding it is
    // appended and its index returned. An empty value removes the name and
    // returns 0; a null or empty name writes nothing and returns -1.
    virtual int AddDependence(const char* name, const char* value);
    // The value of the first attribute name of any "Dependence" child, or "".
    virtual const char* GetDependence(const char* name);
    // Removes name from every "Dependence" child; a child left without
    // attributes is removed.
    virtual void RemoveDependence(const char* name);
    // The "Property" child whose "ID" is name, with "Value" set to value.
    virtual IMyXMLNode* AddProperty(const char* name, const char* value);
    // The "Property" child whose "ID" is name, made when missing.
    virtual IMyXMLNode* AddProperty(const char* name);
    // The first "Property" child whose "ID" is name, or null.
    virtual IMyXMLNode* GetProperty(const char* name);
    // The property's "Value", or fallback when it or its "Value" is missing.
    virtual const char* GetPropertyValue(const char* name, const char* fallback);

    // Writes node's "Name" and "ID" ("%d") onto this helper's element.
    virtual void AddNodeAttributes(INode3D* node);
    // The child "Node" element of node, made when missing.
    virtual IMyXMLNode* GetNodeElement(INode3D* node);
    // The first child "Node" element whose "Name" is node's name and whose
    // "ID" reads (atoi) as node's id; null when there is none.
    virtual IMyXMLNode* FindNodeElement(INode3D* node);
    // node's element (GetNodeElement) with elements for its whole subtree;
    // a reference node's own children are not mirrored.
    virtual IMyXMLNode* BuildNodeTree(INode3D* node);

    IMyXMLNode* Element() const { return m_element; }

private:
    IMyXMLNode* m_element;  // borrowed
};

}  // namespace Vexa
