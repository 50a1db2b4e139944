#pragma once
// The names the module accepts for elements and attributes: the ones its own
// parser reads back, so that whatever a document holds survives Save and a
// later parse.

namespace Vexa::Xml {

// A letter, "_" or ":" (or any byte of a multi-byte character) first, then
// also digits, "-" and "."; null and "" are no names.
bool IsName(const char* name);

// null as "": the interfaces take C strings from scripts, where nil is null.
inline const char* OrEmpty(const char* text) { return text == nullptr ? "" : text; }

}  // namespace Vexa::Xml
