/*
 * Checks element and attribute names byte by byte. Each byte from 0x80 up counts as a name
 * character, so UTF-8 names pass without being decoded.
 */
#include "xml_names.h"

namespace Vexa::Xml {

namespace {

bool IsNameStart(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 0x80;
}

bool IsNameChar(unsigned char c) {
    return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

}  // namespace

bool IsName(const char* name) {
    if (name == nullptr || !IsNameStart(static_cast<unsigned char>(name[0]))) return false;
    for (const char* p = name + 1; *p != '\0'; ++p)
        if (!IsNameChar(static_cast<unsigned char>(*p))) return false;
    return true;
}

}  // namespace Vexa::Xml
