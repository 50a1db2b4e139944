/*
 * Fills the counter record from getrusage for page faults and from the text of /proc/self/status
 * for sizes. When that file cannot be opened, the sizes stay 0. The two non-paged fields are never
 * set.
 */
#include "platform/memory_info.h"

#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <limits>

namespace Vexa::Platform {

namespace {

// Saturates at 0xFFFFFFFF instead of wrapping, so 5 GiB reads as 4 GiB minus one byte.
uint32_t Clamp32(unsigned long long value) {
    constexpr unsigned long long kMax = std::numeric_limits<uint32_t>::max();
    return static_cast<uint32_t>(value > kMax ? kMax : value);
}

}  // namespace

ProcessMemoryCounters GetProcessMemoryCounters() {
    ProcessMemoryCounters counters;

    rusage usage {};
    if (::getrusage(RUSAGE_SELF, &usage) == 0)
        counters.PageFaultCount = Clamp32(static_cast<unsigned long long>(usage.ru_minflt) +
                                          static_cast<unsigned long long>(usage.ru_majflt));

    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr) return counters;
    struct Field {
        const char* key;
        uint32_t* target;
    };
    const Field fields[] = {
        {"VmHWM:", &counters.PeakWorkingSetSize},
        {"VmRSS:", &counters.WorkingSetSize},
        {"VmPTE:", &counters.QuotaPagedPoolUsage},
        {"VmSize:", &counters.PagefileUsage},
        {"VmPeak:", &counters.PeakPagefileUsage},
    };
    char line[256];
    while (std::fgets(line, sizeof line, status) != nullptr) {
        for (const Field& field : fields) {
            const std::size_t keyLength = std::strlen(field.key);
            // The keys include the colon, so a key matches only the line it names and not a longer
            // key that shares its start.
            if (std::strncmp(line, field.key, keyLength) != 0) continue;
            unsigned long long kib = 0;
            // The file gives sizes in kB: "VmRSS:   5120 kB" stores 5242880.
            if (std::sscanf(line + keyLength, "%llu", &kib) == 1) *field.target = Clamp32(kib * 1024ull);
        }
    }
    std::fclose(status);
    // The file gives no page-table peak, so the peak field repeats the current value.
    counters.QuotaPeakPagedPoolUsage = counters.QuotaPagedPoolUsage;
    return counters;
}

}  // namespace Vexa::Platform
