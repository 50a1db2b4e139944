#pragma once
// Process memory counters in the record layout scripts know: ten unsigned
// 32-bit words, the first being the record size (40).

#include <cstddef>
#include <cstdint>

namespace Vexa::Platform {

struct ProcessMemoryCounters {
    uint32_t cb = sizeof(ProcessMemoryCounters);
    uint32_t PageFaultCount = 0;
    uint32_t PeakWorkingSetSize = 0;
    uint32_t WorkingSetSize = 0;
    uint32_t QuotaPeakPagedPoolUsage = 0;
    uint32_t QuotaPagedPoolUsage = 0;
    uint32_t QuotaPeakNonPagedPoolUsage = 0;
    uint32_t QuotaNonPagedPoolUsage = 0;
    uint32_t PagefileUsage = 0;
    uint32_t PeakPagefileUsage = 0;
};
static_assert(sizeof(ProcessMemoryCounters) == 40);
static_assert(offsetof(ProcessMemoryCounters, PageFaultCount) == 4);
static_assert(offsetof(ProcessMemoryCounters, PeakPagefileUsage) == 36);

// Reads the counters of the current process from /proc/self/status and
// getrusage: page faults (minor + major), resident set and its peak as the
// working set, page-table memory as the paged pool, virtual size and its peak
// as the page-file usage. Sizes are in bytes, held at 0xFFFFFFFF when larger.
ProcessMemoryCounters GetProcessMemoryCounters();

}  // namespace Vexa::Platform
