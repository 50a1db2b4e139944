#pragma once
// Memory for large arrays that are streamed through every frame: blocks of
// 2 MB and more are aligned to 2 MB and asked to be backed by huge pages
// where the system offers them, so that a walk over them misses the address
// translation cache far less often. Smaller blocks come from the heap.

#include <cstddef>

namespace Vexa::Platform {

// Uninitialised, aligned to 64 bytes at least; null when out of memory.
void* AllocateLargeBlock(std::size_t bytes);
// Frees a block from AllocateLargeBlock (null does nothing).
void FreeLargeBlock(void* block);

}  // namespace Vexa::Platform
