/*
 * Wraps dlopen, dlsym and dlclose for module loading. It turns module-list names into file names
 * and keeps the message of the last failed load in g_lastError.
 */
#include "platform/library.h"

#include <dlfcn.h>
#include <sys/stat.h>

namespace Vexa::Platform {

namespace {

bool IsRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string g_lastError;

}  // namespace

std::string ResolveLibraryName(const std::string& name) {
    std::string file = name;
    const std::size_t slash = file.find_last_of('/');
    const std::size_t base = slash == std::string::npos ? 0 : slash + 1;
    // Only the last path segment is checked for a dot, so "mods.d/render" still gets ".so".
    if (file.find('.', base) == std::string::npos) file += ".so";
    // For a name without "/", dlopen searches the library path rather than the current directory.
    // Adding "./" makes it load the local file, so "render" becomes "./render.so".
    if (slash == std::string::npos && IsRegularFile(file)) file = "./" + file;
    return file;
}

LibraryHandle LoadLibrary(const std::string& name) {
    if (name.empty()) {
        g_lastError = "empty library name";
        return nullptr;
    }
    // RTLD_NOW resolves every symbol at once, so a missing symbol fails the load here. RTLD_LOCAL
    // keeps the module's symbols from resolving references in libraries loaded later.
    void* handle = ::dlopen(ResolveLibraryName(name).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* message = ::dlerror();
        g_lastError = message != nullptr ? message : "";
    }
    return handle;
}

void* GetProcAddress(LibraryHandle library, const char* symbol) {
    if (library == nullptr || symbol == nullptr) return nullptr;
    ::dlerror();
    return ::dlsym(library, symbol);
}

void FreeLibrary(LibraryHandle library) {
    if (library != nullptr) ::dlclose(library);
}

// Set only by failed loads, and kept until the next failed load replaces it.
std::string LastLibraryError() { return g_lastError; }

}  // namespace Vexa::Platform
