/*
 * Turns a material description into XML. The element is renamed "M2" and gets typed "Property"
 * children: name, shininess, two-sided, self-illumination, a valueless "Color" category, then the
 * three colours. After those comes one stage child for each texture slot that has a file. Every
 * property passes through AddTypedProperty, which relies on CXMLHelper to find or make the
 * "Property" child by its ID before adding "Visible" and "Type".
 */
#include "io/material_xml.h"

#include <string>

#include "io/xml_helper.h"
#include "io/xml_values.h"
#include "vexa/material.h"
#include "vexa/xml.h"

namespace Vexa {

namespace {

// Tag of each stage child, indexed by slot; the array has kMapCount entries, matching the bound of
// the slot loop in Write.
const char* const kStageNames[MaterialDescription::kMapCount] = {"DI", "SC", "SH", "BU", "DP"};

// One property as tools read it: "ID", "Value" (unless value is null),
// "Visible" and "Type", in that order.
void AddTypedProperty(CXMLHelper& helper, const char* name, const char* value, bool visible, const char* type) {
    // A null value gives a property with only its ID, as the "Color" category below uses.
    IMyXMLNode* property = value != nullptr ? helper.AddProperty(name, value) : helper.AddProperty(name);
    // Without an element or a name nothing is made, so the attributes are skipped as well.
    if (property == nullptr) return;
    property->AddAttribute("Visible", XmlValue::BoolText(visible).c_str());
    property->AddAttribute("Type", type);
}

const char* AlphaSourceText(int source) {
    switch (source) {
    case MaterialMap::AlphaSource::Alpha: return "Alpha";
    case MaterialMap::AlphaSource::Mono: return "Mono";
    case MaterialMap::AlphaSource::RGB: return "RGB";
    // Any source other than the three known ones is written as "NIL".
    default: return "NIL";
    }
}

void WriteStage(IMyXMLNode* stage, int slot, const MaterialMap& map) {
    CXMLHelper helper(stage);
    // Channel is the slot index (0 for "DI" through 4 for "DP"), not the map's own channel, which
    // follows as MapChannel.
    AddTypedProperty(helper, "Channel", XmlValue::IntText(slot).c_str(), false, "Number");
    AddTypedProperty(helper, "MapChannel", XmlValue::IntText(map.channel).c_str(), false, "Number");
    AddTypedProperty(helper, "AlphaSource", AlphaSourceText(map.alphaSource), true, "String");
    // The two output flags are written as named choices, not as booleans.
    AddTypedProperty(helper, "MonoOutput", map.monoOutputAlpha ? "Alpha" : "RGBIntensity", false, "String");
    AddTypedProperty(helper, "RGBOutput", map.rgbOutputAlphaAsGray ? "AlphaAsGray" : "RGB", false, "String");
    AddTypedProperty(helper, "Mipmap", XmlValue::BoolText(map.mipmap).c_str(), true, "Boolean");
    AddTypedProperty(helper, "File", map.file.c_str(), true, "File");
}

}  // namespace

void CMaterialXML2::Write(const MaterialDescription& description) {
    if (m_element == nullptr) return;
    // Only an element view can be renamed; a node that is not one keeps its tag but still gets the
    // properties.
    if (auto* view = dynamic_cast<IMyXMLElement*>(m_element)) view->SetName("M2");

    CXMLHelper helper(m_element);
    AddTypedProperty(helper, "Name", description.name.c_str(), false, "String");
    AddTypedProperty(helper, "Shininess", XmlValue::FloatText(description.shininess).c_str(), true, "Double");
    // Only the two-sided bit of flags is written; other bits are not stored.
    const bool twoSided = (description.flags & MaterialDescription::kTwoSided) != 0;
    AddTypedProperty(helper, "TwoSided", XmlValue::BoolText(twoSided).c_str(), true, "Boolean");
    AddTypedProperty(helper, "SelfIllumination", XmlValue::FloatText(description.selfIllumination).c_str(), true,
                     "Double");
    AddTypedProperty(helper, "Color", nullptr, true, "Category");
    AddTypedProperty(helper, "Ambient", XmlValue::ColorText(description.ambient).c_str(), true, "Color2");
    AddTypedProperty(helper, "Diffuse", XmlValue::ColorText(description.diffuse).c_str(), true, "Color2");
    AddTypedProperty(helper, "Specular", XmlValue::ColorText(description.specular).c_str(), true, "Color2");

    for (int slot = 0; slot < MaterialDescription::kMapCount; ++slot) {
        const MaterialMap& map = description.maps[slot];
        // A stage without a file is left out, so stages can be missing in the middle, e.g. only
        // "DI" and "BU" present.
        if (map.file.empty()) continue;
        if (IMyXMLNode* stage = m_element->AddChild(kStageNames[slot])) WriteStage(stage, slot, map);
    }
}

}  // namespace Vexa
