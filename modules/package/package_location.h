#pragma once
// Where the package file named in a request lies on disk.

#include <string>

namespace Vexa::Package {

// The file-system path of the package file name: a "$" path below the data
// root, an absolute path as it is, a relative path in the current directory
// when a file is there, else beside this module's own library (where the
// build puts system.dat). "" when no file exists at any of these places.
std::string LocatePackageFile(const char* name);

}  // namespace Vexa::Package
