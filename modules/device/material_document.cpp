/*
 * Parses material documents with pugixml into a MaterialDescription. ReadMaterialDocument loads a
 * file and ParseMaterialDocument a string; both hand the parsed tree to ReadDocument. ReadDocument
 * checks the parse status and the top element, then reads top-level Property values and one child
 * element per texture stage, each value looked up by ID through PropertyValue. An absent property
 * leaves the description's default, and *out changes only on success.
 */
#include "material_document.h"

#include <pugixml.hpp>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace Vexa::Device {

namespace {

// The index is the stage slot: the element named here fills maps[slot], so this order must follow
// the stage order of MaterialDescription::maps.
const char* const kStageNames[MaterialDescription::kMapCount] = {"DI", "SC", "SH", "BU", "DP"};

// Scans the Property children in order; the first with a matching ID wins, and null means none
// matched.
const char* PropertyValue(const pugi::xml_node& element, const char* id) {
    for (pugi::xml_node property : element.children("Property"))
        if (std::strcmp(property.attribute("ID").value(), id) == 0) return property.attribute("Value").value();
    return nullptr;
}

void ReadFloat(const pugi::xml_node& element, const char* id, float* out) {
    // Text that does not parse gives 0 from strtof rather than keeping the default.
    if (const char* text = PropertyValue(element, id)) *out = std::strtof(text, nullptr);
}

bool ReadBool(const pugi::xml_node& element, const char* id, bool fallback) {
    const char* text = PropertyValue(element, id);
    // Only the exact text "true" counts: "True" or "1" read as false, and an absent property gives
    // fallback.
    return text == nullptr ? fallback : std::strcmp(text, "true") == 0;
}

// "r;g;b;a" as written, or "r,g,b,a" as older documents have it.
void ReadColor(const pugi::xml_node& element, const char* id, Vector4* out) {
    const char* text = PropertyValue(element, id);
    if (text == nullptr) return;
    const char* format = std::strchr(text, ';') != nullptr ? "%f;%f;%f;%f" : "%f,%f,%f,%f";
    // Parsing into a copy keeps *out intact when fewer than three numbers parse; with exactly
    // three, w keeps its earlier value, so "1;0.5;0" leaves alpha as it was.
    Vector4 color = *out;
    if (std::sscanf(text, format, &color.x, &color.y, &color.z, &color.w) >= 3) *out = color;
}

int AlphaSource(const char* text) {
    if (text == nullptr) return MaterialMap::AlphaSource::None;
    if (std::strcmp(text, "Alpha") == 0) return MaterialMap::AlphaSource::Alpha;
    if (std::strcmp(text, "Mono") == 0) return MaterialMap::AlphaSource::Mono;
    if (std::strcmp(text, "RGB") == 0) return MaterialMap::AlphaSource::RGB;
    // Unknown text falls back to None, like an absent property.
    return MaterialMap::AlphaSource::None;
}

void ReadStage(const pugi::xml_node& stage, MaterialMap* map) {
    if (const char* channel = PropertyValue(stage, "MapChannel")) {
        const long value = std::strtol(channel, nullptr, 10);
        // Negative values and any value from kNoChannel up both become kNoChannel.
        map->channel = value >= 0 && value < MaterialMap::kNoChannel ? static_cast<uint8_t>(value)
                                                                     : MaterialMap::kNoChannel;
    }
    map->alphaSource = AlphaSource(PropertyValue(stage, "AlphaSource"));
    const char* mono = PropertyValue(stage, "MonoOutput");
    map->monoOutputAlpha = mono != nullptr && std::strcmp(mono, "Alpha") == 0;
    const char* rgb = PropertyValue(stage, "RGBOutput");
    map->rgbOutputAlphaAsGray = rgb != nullptr && std::strcmp(rgb, "AlphaAsGray") == 0;
    // Mipmapping stays on unless the document sets it to something other than "true".
    map->mipmap = ReadBool(stage, "Mipmap", true);
    if (const char* file = PropertyValue(stage, "File")) map->file = file;
}

bool ReadDocument(const pugi::xml_document& document, const pugi::xml_parse_result& parsed,
                  MaterialDescription* out, std::string* error) {
    // error must be non-null here: every failure writes it without a check.
    if (!parsed) {
        *error = std::string("does not parse: ") + parsed.description();
        return false;
    }
    pugi::xml_node top = document.document_element();
    // A document whose top element has any other name is refused, with that name in the reason.
    if (std::strcmp(top.name(), "M2") != 0) {
        *error = std::string("is no material document (top element \"") + top.name() + "\")";
        return false;
    }
    // Built in a local and moved into *out only after every property is read.
    MaterialDescription description;
    if (const char* name = PropertyValue(top, "Name")) description.name = name;
    ReadFloat(top, "Shininess", &description.shininess);
    ReadFloat(top, "SelfIllumination", &description.selfIllumination);
    if (ReadBool(top, "TwoSided", false)) description.flags |= MaterialDescription::kTwoSided;
    ReadColor(top, "Ambient", &description.ambient);
    ReadColor(top, "Diffuse", &description.diffuse);
    ReadColor(top, "Specular", &description.specular);
    // A missing stage element leaves that slot's map at its defaults.
    for (int slot = 0; slot < MaterialDescription::kMapCount; ++slot)
        if (pugi::xml_node stage = top.child(kStageNames[slot])) ReadStage(stage, &description.maps[slot]);
    *out = std::move(description);
    return true;
}

}  // namespace

bool ReadMaterialDocument(const std::string& path, MaterialDescription* out, std::string* error) {
    // pugixml opens a folder like a file and takes the size the stream
    // reports for it (the largest offset) as the length to read: only a
    // regular file goes to the parser.
    std::error_code failed;
    // The error_code overload reports a missing or unreachable path as false instead of throwing.
    if (!std::filesystem::is_regular_file(path, failed)) {
        *error = "cannot be read";
        return false;
    }
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_file(path.c_str());
    // Read failures get the same reason as a path that is no regular file; other statuses are
    // parse errors that ReadDocument words.
    if (parsed.status == pugi::status_file_not_found || parsed.status == pugi::status_io_error) {
        *error = "cannot be read";
        return false;
    }
    return ReadDocument(document, parsed, out, error);
}

bool ParseMaterialDocument(const std::string& text, MaterialDescription* out, std::string* error) {
    pugi::xml_document document;
    // Parsed from the string's bytes with its exact size, so no terminating zero is needed.
    const pugi::xml_parse_result parsed = document.load_buffer(text.data(), text.size());
    return ReadDocument(document, parsed, out, error);
}

}  // namespace Vexa::Device
