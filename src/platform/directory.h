#pragma once
// The process's current directory and folder creation.

#include <string>

namespace Vexa::Platform {

// The current directory; "" when it cannot be read.
std::string GetCurrentDirectory();
bool SetCurrentDirectory(const char* path);
// Creates one folder; false when it exists already or cannot be made.
bool CreateDirectory(const char* path);

}  // namespace Vexa::Platform
