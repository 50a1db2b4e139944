#pragma once
// Device programs whose sources live in the engine's system package
// (system.dat, opened with the built-in password): each pair of source
// files is read once per process; the device shares one program for the
// same sources among every node that asks.

#include "vexa/core.h"
#include "vexa/device.h"

namespace Vexa {

// A new reference to the program of the two source files of the system
// package, or null when the package, a source or the device cannot give
// one (a package that cannot be opened is asked again next time).
IProgram* AcquireSystemProgram(ICore* core, I3Device* device, const char* vertexFile, const char* fragmentFile);

}  // namespace Vexa
