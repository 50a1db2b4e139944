// Script random numbers and bit operations.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "vexa/math.h"

namespace Vexa {
namespace {

// Enough draws that each end of every range shows up with near certainty.
constexpr int kDraws = 200000;

TEST(MathRandom, DrawsCoverFifteenBits) {
    int low = INT_MAX, high = INT_MIN;
    for (int i = 0; i < kDraws; ++i) {
        const int r = RandomDraw();
        low = std::min(low, r);
        high = std::max(high, r);
    }
    // Reaching both 0 and 32767 shows the draw spans fifteen bits.
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 32767);
}

TEST(MathRandom, FloatsStayInTheirRanges) {
    struct Case {
        const char* name;
        float (*draw)();
        float low, high;
    };
    const Case cases[] = {
        {"Random01", &Random01, 0.0f, 1.0f},
        {"Random55", &Random55, -0.5f, 0.5f},
        {"Random11", &Random11, -1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        double sum = 0.0;
        // low and high start at the opposite ends, so the first draw replaces both.
        float low = c.high, high = c.low;
        for (int i = 0; i < kDraws; ++i) {
            const float v = c.draw();
            sum += v;
            low = std::min(low, v);
            high = std::max(high, v);
        }
        // Each generator must stay in its closed range, come within 0.001 of both ends and average
        // within 0.01 of the midpoint.
        EXPECT_GE(low, c.low) << c.name;
        EXPECT_LE(high, c.high) << c.name;
        EXPECT_LT(low, c.low + 0.001f) << c.name << " reaches its low end";
        EXPECT_GT(high, c.high - 0.001f) << c.name << " reaches its high end";
        EXPECT_NEAR(sum / kDraws, (c.low + c.high) / 2, 0.01) << c.name;
    }
}

TEST(MathRandom, SignedIntegersIncludeZeroAndBothEnds) {
    int zeros = 0, low = INT_MAX, high = INT_MIN;
    for (int i = 0; i < kDraws; ++i) {
        const int v = RandomSign();
        zeros += v == 0;
        low = std::min(low, v);
        high = std::max(high, v);
    }
    EXPECT_GT(zeros, 0);
    // The range is -16383 to 16383, with zero included.
    EXPECT_EQ(low, -16383);
    EXPECT_EQ(high, 16383);
}

TEST(MathRandom, RemainderStaysBelowN) {
    for (int n : {1, 2, 7, 1000}) {
        for (int i = 0; i < 1000; ++i) {
            const int v = Random0x(n);
            ASSERT_GE(v, 0) << n;
            ASSERT_LT(v, n) << n;
        }
    }
}

TEST(MathRandom, RemainderOfANonPositiveRangeIsZeroWithoutDrawing) {
    // Reseeding with 7 replays the same sequence. RandomDraw still returning first after the two
    // Random0x calls shows that n <= 0 returns 0 without using a draw.
    std::srand(7);
    const int first = RandomDraw();
    std::srand(7);
    EXPECT_EQ(Random0x(0), 0);
    EXPECT_EQ(Random0x(-5), 0);
    EXPECT_EQ(RandomDraw(), first);
}

TEST(MathBits, OperateOnThirtyTwoBitIntegers) {
    struct Case {
        int a, b, orResult, andResult, xorResult;
    };
    // Results are plain 32-bit signed bitwise operations. For example, -1 ^ 5 is ~5 = -6, and
    // INT_MIN | 1 sets only the low bit.
    const Case cases[] = {
        {0x0F, 0xF0, 0xFF, 0x00, 0xFF},
        {0xFF, 0x0F, 0xFF, 0x0F, 0xF0},
        {-1, 5, -1, 5, -6},
        {INT_MIN, 1, INT_MIN + 1, 0, INT_MIN + 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BitOR(c.a, c.b), c.orResult) << c.a << ", " << c.b;
        EXPECT_EQ(BitAND(c.a, c.b), c.andResult) << c.a << ", " << c.b;
        EXPECT_EQ(BitXOR(c.a, c.b), c.xorResult) << c.a << ", " << c.b;
    }
}

}  // namespace
}  // namespace Vexa
