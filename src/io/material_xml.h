#pragma once
// CMaterialXML2: writes a material description into an XML element (the top
// element of a new material document) as "M2" properties and one child per
// used texture stage. The element is borrowed; the writer keeps nothing.

namespace Vexa {

class IMyXMLNode;
struct MaterialDescription;

class CMaterialXML2 {
public:
    explicit CMaterialXML2(IMyXMLNode* element) : m_element(element) {}

    // Renames the element to "M2" and adds the material's properties, then
    // a "DI", "SC", "SH", "BU" or "DP" child for each stage with a file.
    void Write(const MaterialDescription& description);

private:
    IMyXMLNode* m_element;  // borrowed
};

}  // namespace Vexa
