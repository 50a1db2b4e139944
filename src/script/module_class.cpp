// The engine-module entry of the main module, so that listing the main
// module itself in "modules.win32" registers its class object.

#include "vexa/core.h"
#include "vexa/export.h"

VEXA_EXPORT Vexa::IUnknow* GetClass(Vexa::ICore* /*core*/) {
    // The main module's class object is the logic system; until it is built
    // the module answers no class object and the core adds nothing.
    return nullptr;
}
