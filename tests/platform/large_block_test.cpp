// Large blocks: aligned as promised whatever their size, and fully usable.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "platform/large_block.h"

namespace Vexa::Platform {
namespace {

TEST(LargeBlock, BlocksAreAlignedAndUsableToTheirLastByte) {
    struct Case {
        std::size_t bytes;
        std::uintptr_t alignment;
    };
    // Below 2 MiB (2u << 20) a block needs 64-byte alignment, with (2u << 20) - 1 as the last size
    // on that side. From 2 MiB up, including 5 MiB + 3, it must start on a 2 MiB boundary.
    const Case cases[] = {{1, 64}, {256, 64}, {(2u << 20) - 1, 64}, {2u << 20, 2u << 20}, {(5u << 20) + 3, 2u << 20}};
    for (const Case& c : cases) {
        auto* block = static_cast<unsigned char*>(AllocateLargeBlock(c.bytes));
        ASSERT_NE(block, nullptr) << c.bytes;
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % c.alignment, 0u) << c.bytes;
        // Filling every byte and reading the last one back checks that the whole requested size is
        // writable, not only its start.
        std::memset(block, 0xA5, c.bytes);
        EXPECT_EQ(block[c.bytes - 1], 0xA5) << c.bytes;
        FreeLargeBlock(block);
    }
    // Freeing null must be accepted and do nothing.
    FreeLargeBlock(nullptr);
}

}  // namespace
}  // namespace Vexa::Platform
