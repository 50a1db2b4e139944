#pragma once
// Packages of the package module (class id 3, created with a PackageRequest):
// a container that opens files by name. The kind of the request decides what
// the name is:
//   1 (PackageKind::Archive): a zip package file; its members are opened by
//     their name inside the package, the password unlocks encrypted members;
//   2 (PackageKind::Folder):  a folder; files are opened by their path
//     relative to it;
//   3 (PackageKind::Paths):   no name and no password; files are opened by
//     their own path ("$" data paths included).
// A request without a record (the node factory's) counts as kind 3. Other
// kinds are refused. Every file a package opens is read-only.

#include <cstdlib>
#include <string>

#include "vexa/interfaces.h"
#include "vexa/unknown.h"

namespace Vexa {

class VEXA_INTERFACE IPackage : public IUnknow {
public:
    // A new read-only file object (one reference for the caller) positioned at
    // the start of the named file, or null when there is none. Every mode
    // opens for reading; the engine passes 1.
    virtual IFile* Open(const char* name, int mode) = 0;
};

namespace PackageKind {
constexpr int Archive = 1;
constexpr int Folder = 2;
constexpr int Paths = 3;
}  // namespace PackageKind

// The package that holds the engine's own shader sources. The package module
// looks for a relative package name in the current directory first, then
// beside the module itself, where the build puts it.
constexpr const char* kSystemPackageName = "system.dat";

// The built-in password of the system package: the environment variable
// VEXA_SYSTEM_PASSWORD when it is set and not empty, else the default below.
// The package builder and the engine read the same setting, so a package
// built under one value opens only under the same value. Never print it.
inline std::string SystemPackagePassword() {
    const char* value = std::getenv("VEXA_SYSTEM_PASSWORD");
    if (value != nullptr && value[0] != '\0') return value;
    return "q7Rn-Vexa-2mK9-tLw4";
}

}  // namespace Vexa
