#include "vexa/math/random.h"

#include <cstdlib>

namespace Vexa {

// Scripts were written against a 15-bit rand(); larger generators are cut
// down to their top 15 bits, which are the better-mixed ones in glibc.
static_assert(RAND_MAX == 32767 || (RAND_MAX + 1u) % 32768u == 0,
              "rand() must cover a whole multiple of 15 bits");

int RandomDraw() {
    if constexpr (RAND_MAX == 32767) {
        return std::rand();
    } else {
        return int(unsigned(std::rand()) / ((unsigned(RAND_MAX) + 1u) / 32768u));
    }
}

float Random01() { return float(RandomDraw() / 32767.0); }

float Random55() { return float(RandomDraw() / 32767.0 - 0.5); }

float Random11() { return float(2.0 * RandomDraw() / 32767.0 - 1.0); }

int Random0x(int n) {
    if (n <= 0) return 0;
    return RandomDraw() % n;
}

int RandomSign() { return int(RandomDraw() - 16383.5); }

}  // namespace Vexa
