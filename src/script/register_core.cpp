// Script classes of the engine core: ICore (the device and window classes
// it hands out are in register_device.cpp) and the memory counters record.

#include <luabind/luabind.hpp>

#include "platform/memory_info.h"
#include "script/registration.h"
#include "vexa/aabb.h"
#include "vexa/camera.h"
#include "vexa/core.h"
#include "vexa/resource_manager.h"
#include "vexa/device.h"
#include "vexa/node.h"
#include "vexa/window.h"

namespace Vexa::Script {

// Answers both classes as one luabind scope, joined by scope's comma operator.
luabind::scope RegisterCore() {
    using namespace luabind;
    using Platform::ProcessMemoryCounters;
    // ICore is bound with no base class, so methods registered on IUnknow are not reachable on a
    // core from scripts. The counters record has no constructor bound, so scripts only get one
    // from GetCurrentMemoryInfo. Its fields are bound read-write, but writing one changes only the
    // script's copy.
    return class_<ICore>("ICore")
               .def("Get3Device", &ICore::Get3Device)
               .def("GetCamera", &ICore::GetCamera)
               .def("GetFrustum", &ICore::GetFrustum)
               .def("GetWindow", &ICore::GetWindow)
               .def("GetRoot", &ICore::GetRoot)
               .def("GetResourceManager", &ICore::GetResourceManager),
           class_<ProcessMemoryCounters>("ProcessMemoryCounters")
               .def_readwrite("PageFaultCount", &ProcessMemoryCounters::PageFaultCount)
               .def_readwrite("PeakWorkingSetSize", &ProcessMemoryCounters::PeakWorkingSetSize)
               .def_readwrite("WorkingSetSize", &ProcessMemoryCounters::WorkingSetSize)
               .def_readwrite("QuotaPeakPagedPoolUsage", &ProcessMemoryCounters::QuotaPeakPagedPoolUsage)
               .def_readwrite("QuotaPagedPoolUsage", &ProcessMemoryCounters::QuotaPagedPoolUsage)
               .def_readwrite("QuotaPeakNonPagedPoolUsage", &ProcessMemoryCounters::QuotaPeakNonPagedPoolUsage)
               .def_readwrite("PagefileUsage", &ProcessMemoryCounters::PagefileUsage)
               .def_readwrite("PeakPagefileUsage", &ProcessMemoryCounters::PeakPagefileUsage);
}

}  // namespace Vexa::Script
