#pragma once
// Returning freed heap memory to the system. Unloading a scene or a batch of
// resources frees large blocks between small long-lived ones; the C library's
// allocator keeps such holes resident for good, so a game that loads and
// unloads levels for hours would see its resident size creep up although
// nothing leaks. Modules call this after such a release; it costs a walk of
// the allocator's free lists, so it is not meant for every frame.

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace Vexa {

inline void ReturnFreeHeapPages() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace Vexa
