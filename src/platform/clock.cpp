/*
 * Monotonic milliseconds and sleeping, built on the POSIX clock_gettime and nanosleep calls.
 */
#include "platform/clock.h"

#include <cerrno>
#include <ctime>

namespace Vexa::Platform {

uint32_t TickCount() {
    timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    const uint64_t ms = static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
    return static_cast<uint32_t>(ms);
}

void SleepMilliseconds(unsigned long milliseconds) {
    timespec wait {};
    wait.tv_sec = static_cast<time_t>(milliseconds / 1000u);
    wait.tv_nsec = static_cast<long>(milliseconds % 1000u) * 1000000L;
    // An interrupted nanosleep writes the remaining time into wait, so the loop resumes with only
    // what is left.
    while (::nanosleep(&wait, &wait) != 0 && errno == EINTR) {
    }
}

}  // namespace Vexa::Platform
