#pragma once
// Little-endian file bytes built value by value, for tests that compare what
// the engine writes, or feed it hand-made and corrupt records.

#include <cstdint>
#include <string>

#include "vexa/math/vector3.h"

namespace Vexa::TestKit {

struct Bytes {
    std::string data;
    Bytes& u16(uint16_t v) { return raw(&v, 2); }
    Bytes& u32(uint32_t v) { return raw(&v, 4); }
    Bytes& f(float v) { return raw(&v, 4); }
    Bytes& v2(float x, float y) { return f(x).f(y); }
    Bytes& v3(float x, float y, float z) { return f(x).f(y).f(z); }
    // A string as the chunk records hold it: 16-bit length, then the bytes.
    Bytes& str(const std::string& s) {
        u16(uint16_t(s.size()));
        data += s;
        return *this;
    }
    Bytes& face(uint16_t a, uint16_t b, uint16_t c) { return u16(a).u16(b).u16(c); }
    Bytes& raw(const void* p, size_t n) {
        data.append(static_cast<const char*>(p), n);
        return *this;
    }
    // A 4 x 4 matrix, row by row, with d on the diagonal.
    Bytes& diagonal(float d) {
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) f(r == c ? d : 0.0f);
        return *this;
    }
    // The box as CAABB writes it: min, max and the identity matrix.
    Bytes& box(Vector3 min, Vector3 max) { return v3(min.x, min.y, min.z).v3(max.x, max.y, max.z).diagonal(1.0f); }
};

}  // namespace Vexa::TestKit
