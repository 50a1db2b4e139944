// The engine-module entry of the main module: listing the main module itself
// in "modules.win32" makes its logic system the core's class object.

#include <new>

#include "script/logic_system.h"
#include "vexa/export.h"

VEXA_EXPORT Vexa::IUnknow* GetClass(Vexa::ICore* core) {
    return new (std::nothrow) Vexa::CLogicSystem(core);
}
