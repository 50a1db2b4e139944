// Script classes of the engine core: ICore and the memory counters record.

#include <luabind/luabind.hpp>

#include "platform/memory_info.h"
#include "script/registration.h"
#include "vexa/core.h"

namespace Vexa::Script {

luabind::scope RegisterCore() {
    using namespace luabind;
    using Platform::ProcessMemoryCounters;
    return class_<ICore>("ICore"),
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
