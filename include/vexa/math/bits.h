#pragma once
// Bitwise operations on 32-bit integers for scripts: Lua 5.1 numbers have no
// bit operators of their own.

namespace Vexa {

static_assert(sizeof(int) == 4, "script bit operations work on 32-bit integers");

inline int BitOR(int a, int b) { return a | b; }
inline int BitAND(int a, int b) { return a & b; }
inline int BitXOR(int a, int b) { return a ^ b; }

}  // namespace Vexa
