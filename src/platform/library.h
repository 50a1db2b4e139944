#pragma once
// Loading engine modules: the platform's shared-library loader behind the
// names written in the module list.

#include <string>

namespace Vexa::Platform {

using LibraryHandle = void*;

// The file name the loader tries for a name from the module list: a name
// without an extension gets ".so"; a name without "/" names a file in the
// current directory when one exists there, else it is left to the system's
// search rules.
std::string ResolveLibraryName(const std::string& name);

// Loads a library by its module-list name; null on failure. Loading the same
// library twice returns the same handle.
LibraryHandle LoadLibrary(const std::string& name);
// The exported symbol, or null.
void* GetProcAddress(LibraryHandle library, const char* symbol);
void FreeLibrary(LibraryHandle library);
// The loader's message for the last failure ("" when there is none).
std::string LastLibraryError();

}  // namespace Vexa::Platform
