#pragma once
// Reads material description documents as the engine's scene writer saves
// them: an "M2" top element of "Property" children (ID, Value) with the name,
// shininess, two-sided flag, self-illumination and the three colours, and a
// "DI", "SC", "SH", "BU" or "DP" child per used texture stage.

#include <string>

#include "vexa/material.h"

namespace Vexa::Device {

// False, with a one-line reason in *error, when the file is missing, does
// not parse or is no "M2" document.
bool ReadMaterialDocument(const std::string& path, MaterialDescription* out, std::string* error);

// The same from text in memory.
bool ParseMaterialDocument(const std::string& text, MaterialDescription* out, std::string* error);

}  // namespace Vexa::Device
