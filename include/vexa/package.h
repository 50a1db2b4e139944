#pragma once
// Packages of the package module (class id 3): files by path, or the members
// of a package file.

#include "vexa/interfaces.h"
#include "vexa/unknown.h"

namespace Vexa {

class VEXA_INTERFACE IPackage : public IUnknow {
public:
    // A new file object (one reference) for the named member, or null.
    virtual IFile* Open(const char* name, int mode) = 0;
};

}  // namespace Vexa
