#pragma once
// Time for the engine: a monotonic millisecond tick and a sleeping wait.

#include <cstdint>

namespace Vexa::Platform {

// Milliseconds of a monotonic clock, wrapping at 2^32 like a system tick count.
uint32_t TickCount();
void SleepMilliseconds(unsigned long milliseconds);

}  // namespace Vexa::Platform
