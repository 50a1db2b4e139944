#include "vexa/math/vector3.h"

#include <cmath>

namespace Vexa {

Vector3* Vec3Normalize(Vector3* out, const Vector3* in) {
    if (out == nullptr || in == nullptr) return nullptr;
    const double x = in->x, y = in->y, z = in->z;
    const double length = std::sqrt(x * x + y * y + z * z);
    // Only an exact zero is refused: tiny vectors still have a direction,
    // and callers rely on getting it.
    if (length == 0.0) return nullptr;
    *out = Vector3(float(x / length), float(y / length), float(z / length));
    return out;
}

}  // namespace Vexa
