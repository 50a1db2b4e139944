/*
 * Implements the out-of-line parts of the chunk reader and writer: raw transfers that turn any
 * short or oversized transfer into a sticky failure flag, the length-prefixed string forms built
 * on them, and a search for the largest 16-bit index. The string calls go through ReadRaw and
 * WriteRaw, so once m_ok is false every later call does nothing and the caller checks Ok() once at
 * the end.
 */
#include "geometry/chunk_file.h"

#include <algorithm>
#include <climits>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "io/encoded_file.h"

namespace Vexa {

void ChunkReader::ReadRaw(void* data, size_t size) {
    if (!m_ok) return;
    // The file takes an int count, so a size beyond INT_MAX marks failure instead of wrapping, and
    // so does any returned count other than size.
    if (size > size_t(INT_MAX) || m_file->Read(data, int(size)) != int(size)) m_ok = false;
}

uint16_t LargestIndex(const uint16_t* indices, size_t count) {
    uint16_t largest = 0;
    size_t i = 0;
#ifdef __SSE2__
    // Eight lanes at a time in four independent chains: SSE2 has no
    // unsigned 16-bit max, but sat(a - b) + b is one.
    auto max16 = [](__m128i a, __m128i b) { return _mm_adds_epu16(_mm_subs_epu16(a, b), b); };
    auto load = [indices](size_t at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(indices + at)); };
    __m128i a = _mm_setzero_si128(), b = a, c = a, d = a;
    // With count 45, one 32-element pass covers 0..31, the 8-element loop covers 32..39, and the
    // scalar loop after the block takes 40..44.
    for (; i + 32 <= count; i += 32) {
        a = max16(load(i), a);
        b = max16(load(i + 8), b);
        c = max16(load(i + 16), c);
        d = max16(load(i + 24), d);
    }
    for (; i + 8 <= count; i += 8) a = max16(load(i), a);
    alignas(16) uint16_t stored[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(stored), max16(max16(a, b), max16(c, d)));
    for (const uint16_t lane : stored) largest = std::max(largest, lane);
#endif
    for (; i < count; ++i) largest = std::max(largest, indices[i]);
    return largest;
}

std::string ChunkReader::ReadString() {
    int16_t length = 0;
    ReadRaw(&length, sizeof length);
    if (!m_ok) return std::string();
    if (length < 0) {
        m_ok = false;
        return std::string();
    }
    std::string text(size_t(length), '\0');
    if (length != 0) ReadRaw(text.data(), text.size());
    if (!m_ok) return std::string();
    // The text is cut at its first zero byte: a stored length of 4 whose third byte is zero yields
    // the first two bytes.
    text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
    return text;
}

void ChunkWriter::WriteRaw(const void* data, size_t size) {
    if (!m_ok) return;
    if (size > size_t(INT_MAX) || m_file->Write(data, int(size)) != int(size)) m_ok = false;
}

void ChunkWriter::WriteString(const std::string& text) {
    // The prefix counts only the bytes that are actually written after the cut, so a reader
    // consumes exactly what was written.
    const size_t length = std::min(text.size(), size_t(kMaxFileStringLength));
    const int16_t prefix = static_cast<int16_t>(length);
    WriteRaw(&prefix, sizeof prefix);
    if (length != 0) WriteRaw(text.data(), length);
}

}  // namespace Vexa
