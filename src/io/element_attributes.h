#pragma once
// Reading and writing the attributes a node keeps on its XML element: the
// one place the node classes go through for them.

#include <cstdio>
#include <string>

#include "vexa/xml.h"

namespace Vexa::ElementAttributes {

// The attribute's value; null when the element or the attribute is absent.
inline const char* Value(IMyXMLNode* element, const char* name) {
    IMyXMLElement* attribute = element != nullptr ? element->GetAttribute(name) : nullptr;
    return attribute != nullptr ? attribute->GetValue() : nullptr;
}

// Replaces the attribute (or adds it).
inline void Set(IMyXMLNode* element, const char* name, const std::string& value) {
    element->RemoveAttribute(name);
    element->AddAttribute(name, value.c_str());
}

// The name of an attribute of a numbered list: base "_" index.
inline std::string Numbered(const char* base, int index) {
    char name[64];
    std::snprintf(name, sizeof name, "%s_%d", base, index);
    return name;
}

}  // namespace Vexa::ElementAttributes
