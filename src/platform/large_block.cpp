/*
 * Allocates with aligned_alloc, with the alignment and rounding chosen by size, and frees with
 * free, which accepts aligned_alloc memory.
 */
#include "platform/large_block.h"

#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace Vexa::Platform {

namespace {
constexpr std::size_t kHugePage = std::size_t(2) << 20;
}  // namespace

void* AllocateLargeBlock(std::size_t bytes) {
    // aligned_alloc needs a size that is a multiple of the alignment, so 100 bytes become 128.
    if (bytes < kHugePage) return std::aligned_alloc(64, (bytes + 63) / 64 * 64);
    // Rounded up to whole 2 MB units, so 3 MB becomes 4 MB and the advice covers the whole block.
    const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    void* block = std::aligned_alloc(kHugePage, rounded);
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // Only advice: without huge pages the block works the same.
    if (block != nullptr) madvise(block, rounded, MADV_HUGEPAGE);
#endif
    return block;
}

void FreeLargeBlock(void* block) { std::free(block); }

}  // namespace Vexa::Platform
