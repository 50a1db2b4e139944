#pragma once
// Archives: IMyArchive, the main module's package holder (class id 30002),
// and IM2Archive, the scene archives of the scene archive module (class id
// 30003). Modules call these through the virtual table: the order of the
// operations is part of the binary contract.

#include <string>

#include "vexa/interfaces.h"
#include "vexa/unknown.h"

namespace Vexa {

class VEXA_INTERFACE IMyArchive : public IUnknow {
public:
    // Releases the current package and asks the factory manager for a new
    // one (class id 3) of the given kind; true when that succeeded. The
    // archive keeps no package after a failure.
    virtual bool SetPackage(const char* name, const char* password, int kind) = 0;
    // The package's file (mode 1) with one reference for the caller, or null
    // (also when the archive holds no package).
    virtual IFile* Open(const char* name) = 0;
    // The whole content of the named file, zero bytes included; "" when it
    // cannot be opened.
    virtual std::string ToString(const char* name) = 0;
};

class VEXA_INTERFACE IM2Archive : public IUnknow {
public:
    // The scene tree the archive loaded (borrowed), or null.
    virtual INode3D* GetNode() = 0;
};

}  // namespace Vexa
