#include "jpeg_check.h"

namespace Vexa::Device {

namespace {

constexpr uint8_t kSoi = 0xD8;
constexpr uint8_t kEoi = 0xD9;
constexpr uint8_t kDht = 0xC4;

bool IsStandalone(uint8_t marker) { return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7) || marker == kSoi; }

// One DHT segment's content (after its length field): one or more tables.
bool HuffmanSegmentValid(const uint8_t* p, std::size_t length) {
    std::size_t at = 0;
    while (at < length) {
        if (length - at < 17) return false;
        const int tableClass = p[at] >> 4;
        const int tableId = p[at] & 15;
        if (tableClass > 1 || tableId > 3) return false;
        std::size_t symbols = 0;
        uint32_t codes = 0;  // codes of the lengths so far, counted at the current length
        for (int bits = 1; bits <= 16; ++bits) {
            const uint8_t count = p[at + std::size_t(bits)];
            symbols += count;
            codes += count;
            if (codes > (uint32_t(1) << bits)) return false;
            codes <<= 1;
        }
        if (symbols > 256 || length - at - 17 < symbols) return false;
        at += 17 + symbols;
    }
    return true;
}

}  // namespace

bool IsJpeg(const uint8_t* data, std::size_t size) { return size >= 2 && data[0] == 0xFF && data[1] == kSoi; }

bool JpegHuffmanTablesValid(const uint8_t* data, std::size_t size) {
    if (!IsJpeg(data, size)) return true;
    std::size_t at = 2;
    while (at < size) {
        if (data[at] != 0xFF) {
            // Entropy-coded data of a scan (or stray bytes): skip to a marker.
            ++at;
            continue;
        }
        while (at < size && data[at] == 0xFF) ++at;  // fill bytes
        if (at >= size) break;
        const uint8_t marker = data[at++];
        if (marker == 0x00 || IsStandalone(marker)) continue;  // stuffed byte or restart marker
        if (marker == kEoi) break;
        if (at + 2 > size) break;
        const std::size_t length = (std::size_t(data[at]) << 8) | data[at + 1];
        if (length < 2) return false;
        if (marker == kDht && (at + length > size || !HuffmanSegmentValid(data + at + 2, length - 2)))
            return false;
        at += length;
    }
    return true;
}

}  // namespace Vexa::Device
