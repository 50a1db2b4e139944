#pragma once
// The form of a name inside a package (a zip package or a folder package):
// "/" separators, no "." or "x/.." segments, and no way out of the package.

#include <string>

namespace Vexa::Package {

// The normalised member name, or "" when name cannot name a member: empty,
// absolute, a "$" data path, or climbing above the package with "..".
std::string MemberName(const char* name);

}  // namespace Vexa::Package
