#pragma once
// The process's current directory and folder creation.

#include <string>
#include <vector>

namespace Vexa::Platform {

// The current directory; "" when it cannot be read.
std::string GetCurrentDirectory();
bool SetCurrentDirectory(const char* path);
// Creates one folder; false when it exists already or cannot be made.
bool CreateDirectory(const char* path);
// The names of the plain files in the folder that begin with prefix and end
// with suffix, sorted; none when the folder cannot be read.
std::vector<std::string> ListFiles(const char* folder, const std::string& prefix, const std::string& suffix);

}  // namespace Vexa::Platform
