/*
 * Finds a package file, first at the name's public path, then, for a relative name, in the folder
 * of the library holding this code.
 */
#include "package_location.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include "platform/path.h"

namespace Vexa::Package {

namespace {

bool IsFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The folder of the library this code is linked into.
std::string ModuleFolder() {
    Dl_info info{};
    // dladdr on a function of this file names the library it was loaded from.
    if (::dladdr(reinterpret_cast<void*>(&ModuleFolder), &info) == 0 || info.dli_fname == nullptr) return {};
    const std::string library = info.dli_fname;
    const size_t slash = library.rfind('/');
    return slash == std::string::npos ? std::string() : library.substr(0, slash);
}

}  // namespace

std::string LocatePackageFile(const char* name) {
    if (name == nullptr || name[0] == '\0') return {};
    const std::string path = Platform::ToPublicPath(name);
    if (IsFile(path)) return path;
    // Data paths and absolute names have only the one place to look.
    if (name[0] == '$' || name[0] == '/' || name[0] == '\\') return {};
    const std::string folder = ModuleFolder();
    if (folder.empty()) return {};
    const std::string beside = Platform::NormalisePath(folder + "/" + name);
    return IsFile(beside) ? beside : std::string();
}

}  // namespace Vexa::Package
