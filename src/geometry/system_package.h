#pragma once
// Reading the engine's own system package ("system.dat", opened with the
// built-in password through the package module): the shader sources of the
// skinning program and of the helper shapes.

#include <initializer_list>
#include <string>
#include <vector>

#include "vexa/core.h"

namespace Vexa {

// One text per name, in order; empty for an entry the package lacks, all
// empty when the package cannot be opened (a core without the package module).
std::vector<std::string> ReadSystemTexts(ICore* core, std::initializer_list<const char*> names);

}  // namespace Vexa
