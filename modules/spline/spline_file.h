#pragma once
// The spline file (extension "line"), little-endian, byte for byte:
//
//   offset    size  field
//   0         4     magic "VXSL"
//   4         2     version, unsigned 16-bit: 1
//   6         1     kind: 0 Catmull-Rom, 1 cubic Bezier
//   7         1     reserved: 0
//   8         2     segments per span, unsigned 16-bit: 1 to 256
//   10        4     ribbon width, float: finite, 0 or more (0: a plain line)
//   14        2     name length n, signed 16-bit: 0 to 32767
//   16        n     name bytes (no terminator)
//   16+n      4     point count c, unsigned 32-bit: 0 to 4096
//   20+n      12c   the points: x, y, z floats each, finite
//
// The file ends right after the last point. A file is refused whole when
// any field is out of range, it is shorter or longer than its fields say,
// or its curve would sample into more than 32767 samples.

#include <cstdint>
#include <string>
#include <vector>

#include "spline_shape.h"

namespace Vexa::Splines {

constexpr char kSplineMagic[4] = {'V', 'X', 'S', 'L'};
constexpr uint16_t kSplineVersion = 1;
// The longest file the format allows (largest name and point list).
constexpr std::size_t kMaxSplineFileSize = 20 + 32767 + 12 * SplineShape::kMaxPoints;

// The shape in data[0, size), or false with the reason in *error (when
// given) and *out untouched.
bool DecodeSplineFile(const uint8_t* data, std::size_t size, SplineShape* out, std::string* error);
// The file bytes of a valid shape (a name longer than 32767 bytes is cut).
std::vector<uint8_t> EncodeSplineFile(const SplineShape& shape);

}  // namespace Vexa::Splines
