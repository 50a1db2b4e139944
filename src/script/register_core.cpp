// Script classes of the engine core: ICore with the device and window
// interfaces it hands out, and the memory counters record.

#include <luabind/luabind.hpp>

#include "platform/memory_info.h"
#include "script/registration.h"
#include "vexa/aabb.h"
#include "vexa/camera.h"
#include "vexa/core.h"
#include "vexa/device.h"
#include "vexa/node.h"
#include "vexa/window.h"

namespace Vexa::Script {

luabind::scope RegisterCore() {
    using namespace luabind;
    using Platform::ProcessMemoryCounters;
    return class_<IDevice, IUnknow>("IDevice"),
           class_<I2Device, IDevice>("I2Device"),
           class_<I3Device, I2Device>("I3Device"),
           class_<IWindow, IUnknow>("IWindow"),
           class_<ICore>("ICore")
               .def("Get3Device", &ICore::Get3Device)
               .def("GetCamera", &ICore::GetCamera)
               .def("GetFrustum", &ICore::GetFrustum)
               .def("GetWindow", &ICore::GetWindow)
               .def("GetRoot", &ICore::GetRoot),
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
