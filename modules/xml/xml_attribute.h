#pragma once
// XmlAttribute: the IMyXMLElement view of one attribute. Made and owned by
// the attribute's document (XmlDocument::AttributeFor), one per attribute;
// when the attribute is removed the object stays, empty, until the document
// ends, so a pointer a caller kept never dangles while the document lives.

#include <pugixml.hpp>

#include "vexa/xml.h"

namespace Vexa::Xml {

class XmlAttribute final : public IMyXMLElement {
public:
    XmlAttribute(pugi::xml_node owner, pugi::xml_attribute attribute) : m_owner(owner), m_attribute(attribute) {}
    XmlAttribute(const XmlAttribute&) = delete;
    XmlAttribute& operator=(const XmlAttribute&) = delete;

    // Ignored for a name that is no XML name or that another attribute of
    // the same element already has: an element never repeats a name.
    void SetName(const char* name) override;
    const char* GetName() override;
    const char* GetValue() override;
    // null sets "".
    void SetValue(const char* value) override;

    // The attribute is about to be freed: from now on the object is empty
    // (name and value "", setters ignored).
    void Detach();

private:
    pugi::xml_node m_owner;
    pugi::xml_attribute m_attribute;
};

}  // namespace Vexa::Xml
