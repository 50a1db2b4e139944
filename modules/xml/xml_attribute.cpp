/*
 * Implements the attribute wrapper. After Detach both handles are empty, so setters do nothing and
 * getters give "".
 */
#include "xml_attribute.h"

#include "xml_names.h"

namespace Vexa::Xml {

void XmlAttribute::SetName(const char* name) {
    if (!m_attribute || !IsName(name)) return;
    const pugi::xml_attribute holder = m_owner.attribute(name);
    // Renaming an attribute to the name it already has is allowed. A name held by a different
    // attribute is not.
    if (holder && holder != m_attribute) return;
    m_attribute.set_name(name);
}

const char* XmlAttribute::GetName() { return m_attribute.name(); }

const char* XmlAttribute::GetValue() { return m_attribute.value(); }

void XmlAttribute::SetValue(const char* value) {
    if (m_attribute) m_attribute.set_value(OrEmpty(value));
}

void XmlAttribute::Detach() {
    m_owner = pugi::xml_node();
    m_attribute = pugi::xml_attribute();
}

}  // namespace Vexa::Xml
