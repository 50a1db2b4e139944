#pragma once
// Numeric thresholds shared by all geometric code of the engine and its
// sibling modules. They are part of the behaviour scripts observe (slerp
// switches to a straight blend, tiny quaternion parts snap to zero), so every
// module must use these values rather than its own.

#include <cfloat>

namespace Vexa {

// The engine's tolerance for "nearly equal" everywhere: the float 0x3A83126F.
inline constexpr float EPS = 0.001f;

// EPS to the fourth power, rounded once to float. Used as the limit below
// which a length or angle counts as zero.
inline constexpr float EPS4 =
    static_cast<float>(static_cast<double>(EPS) * EPS * EPS * EPS);

// Below this magnitude a determinant or axis length counts as singular:
// the smallest normal float, so that 1/d stays finite.
inline constexpr float SINGULAR_LIMIT = FLT_MIN;

}  // namespace Vexa
