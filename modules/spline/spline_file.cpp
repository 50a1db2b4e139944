/*
 * Reads and writes the spline file laid out in spline_file.h. An anonymous Reader walks the byte
 * buffer and records whether any read ran past the end, so the decoder can check the whole header
 * once instead of after each field. Decoding fills a local SplineShape, refuses it on the first
 * bad field, and only then moves it into *out. Encoding writes the same fields in the same order,
 * using Put and PutFloat to split values into little-endian bytes.
 */
#include "spline_file.h"

#include <cstring>

namespace Vexa::Splines {

namespace {

// Reads little-endian fields and remembers the first shortfall.
class Reader {
public:
    Reader(const uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    bool Take(void* out, std::size_t count) {
        // Comparing against the bytes left, not m_at + count, cannot overflow, since m_at never
        // passes m_size.
        if (m_size - m_at < count) {
            // Once set, the flag stays set, so a run of reads can be checked once afterwards.
            m_short = true;
            return false;
        }
        std::memcpy(out, m_data + m_at, count);
        m_at += count;
        return true;
    }
    uint32_t U(int bytes) {
        uint8_t b[4] = {0, 0, 0, 0};
        if (!Take(b, static_cast<std::size_t>(bytes))) return 0;
        // Unread bytes stay 0, so U(2) on bytes 0x01 0x02 gives 0x0201 = 513.
        return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    }
    float F() {
        const uint32_t bits = U(4);
        float value;
        // Copying the bits, not casting, keeps the exact float that was stored, NaN and infinity
        // included.
        std::memcpy(&value, &bits, 4);
        return value;
    }
    bool Short() const { return m_short; }
    std::size_t Left() const { return m_size - m_at; }

private:
    const uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
    bool m_short = false;
};

bool Fail(std::string* error, const char* text) {
    if (error != nullptr) *error = text;
    return false;
}

void Put(std::vector<uint8_t>* out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out->push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void PutFloat(std::vector<uint8_t>* out, float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    Put(out, bits, 4);
}

}  // namespace

bool DecodeSplineFile(const uint8_t* data, std::size_t size, SplineShape* out, std::string* error) {
    if (data == nullptr && size != 0) return Fail(error, "no data");
    Reader in(data, size);
    char magic[4] = {0, 0, 0, 0};
    in.Take(magic, 4);
    if (in.Short() || std::memcmp(magic, kSplineMagic, 4) != 0) return Fail(error, "not a spline file");
    if (in.U(2) != kSplineVersion || in.Short()) return Fail(error, "unknown version");
    SplineShape shape;
    shape.kind = static_cast<int>(in.U(1));
    const uint32_t reserved = in.U(1);
    shape.segments = static_cast<int>(in.U(2));
    shape.width = in.F();
    // Read as signed, so a stored 0x8000 becomes -32768 and is refused below.
    const auto nameLength = static_cast<int16_t>(in.U(2));
    if (in.Short()) return Fail(error, "truncated header");
    if (shape.kind != 0 && shape.kind != 1) return Fail(error, "unknown curve kind");
    if (reserved != 0) return Fail(error, "reserved byte set");
    if (shape.segments < 1 || shape.segments > SplineShape::kMaxSegments) return Fail(error, "segments out of range");
    // The negated test also refuses NaN, and the upper bound refuses +infinity.
    if (!(shape.width >= 0.0f) || shape.width > 3.4028235e38f) return Fail(error, "bad width");
    if (nameLength < 0) return Fail(error, "negative name length");
    shape.name.resize(static_cast<std::size_t>(nameLength));
    if (!in.Take(shape.name.data(), shape.name.size())) return Fail(error, "truncated name");
    const uint32_t count = in.U(4);
    if (in.Short()) return Fail(error, "truncated point count");
    // Checked before the multiplication below, so count * 12 stays at most 49152.
    if (count > static_cast<uint32_t>(SplineShape::kMaxPoints)) return Fail(error, "too many points");
    // Exactly 12 bytes per point must remain: for count 2 that is 24 bytes, so 23 is truncated and
    // 25 is trailing.
    if (in.Left() != std::size_t(count) * 12)
        return Fail(error, in.Left() < std::size_t(count) * 12 ? "truncated points" : "trailing bytes");
    shape.points.resize(count);
    for (Vector3& p : shape.points) {
        p.x = in.F();
        p.y = in.F();
        p.z = in.F();
    }
    // Also enforces the sample limit: 4096 Catmull-Rom points at 8 segments give 4095 * 8 + 1 =
    // 32761 samples and pass, but 9 segments give 36856 and fail.
    if (!shape.IsValid()) return Fail(error, "points not finite or too many samples");
    *out = std::move(shape);
    return true;
}

std::vector<uint8_t> EncodeSplineFile(const SplineShape& shape) {
    std::vector<uint8_t> out(kSplineMagic, kSplineMagic + 4);
    Put(&out, kSplineVersion, 2);
    Put(&out, static_cast<uint32_t>(shape.kind), 1);
    Put(&out, 0, 1);
    Put(&out, static_cast<uint32_t>(shape.segments), 2);
    PutFloat(&out, shape.width);
    // The name length field is signed 16-bit, so a longer name is cut to 32767 bytes.
    const std::size_t nameLength = shape.name.size() < 32767 ? shape.name.size() : 32767;
    Put(&out, static_cast<uint32_t>(nameLength), 2);
    out.insert(out.end(), shape.name.begin(), shape.name.begin() + static_cast<std::ptrdiff_t>(nameLength));
    // The other fields are written as given. A shape that fails IsValid, or has more points than
    // kMaxPoints, gives a file the decoder refuses.
    Put(&out, static_cast<uint32_t>(shape.points.size()), 4);
    for (const Vector3& p : shape.points) {
        PutFloat(&out, p.x);
        PutFloat(&out, p.y);
        PutFloat(&out, p.z);
    }
    return out;
}

}  // namespace Vexa::Splines
