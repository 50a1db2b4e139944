#include "picture_check.h"

#include <algorithm>

namespace Vexa::Device {

namespace {

constexpr uint8_t kSoi = 0xD8;
constexpr uint8_t kEoi = 0xD9;
constexpr uint8_t kDht = 0xC4;
constexpr uint8_t kSos = 0xDA;

// Which Huffman tables a file has defined so far: bit id of each class.
struct DefinedTables {
    unsigned dc = 0;
    unsigned ac = 0;
};

// Whether a scan header (SOS content after its length field) uses only
// tables defined before it: DC tables where the scan decodes DC codes (it
// starts at coefficient 0 and is no refinement), AC tables where it holds AC
// coefficients. A scan header too short to say is left to the decoder.
bool ScanTablesDefined(const uint8_t* p, std::size_t length, const DefinedTables& defined) {
    if (length < 1) return true;
    const std::size_t components = p[0];
    if (length < 1 + 2 * components + 3) return true;
    const uint8_t start = p[1 + 2 * components];
    const uint8_t end = p[2 + 2 * components];
    const uint8_t high = p[3 + 2 * components] >> 4;
    for (std::size_t i = 0; i < components; ++i) {
        const uint8_t tables = p[2 + 2 * i];
        const unsigned dc = 1u << (tables >> 4), ac = 1u << (tables & 15);
        if (start == 0 && high == 0 && (defined.dc & dc) == 0) return false;
        if (end > 0 && (defined.ac & ac) == 0) return false;
    }
    return true;
}

// SOF0 to SOF15, without DHT, JPG and DAC, which share their range.
bool IsFrameHeader(uint8_t marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != kDht && marker != 0xC8 && marker != 0xCC;
}

bool IsStandalone(uint8_t marker) { return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7) || marker == kSoi; }

// One DHT segment's content (after its length field): one or more tables.
bool HuffmanSegmentValid(const uint8_t* p, std::size_t length, DefinedTables* defined) {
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
        // The symbols of 8-bit JPEG: DC magnitude categories 0 to 11, AC
        // run and size pairs with sizes 0 to 10. The decoder reads as many
        // bits as a symbol says, up to 15, past what its bit buffer holds.
        for (std::size_t i = 0; i < symbols; ++i) {
            const uint8_t symbol = p[at + 17 + i];
            if (tableClass == 0 ? symbol > 11 : (symbol & 15) > 10) return false;
        }
        (tableClass == 0 ? defined->dc : defined->ac) |= 1u << tableId;
        at += 17 + symbols;
    }
    return true;
}

// The TGA header fields stb reads.
struct TgaHeader {
    int idLength;
    int mapType;
    int imageType;
    int mapLength;
    int mapEntryBits;
    int width;
    int height;
    int pixelBits;
};

int U16(const uint8_t* p) { return p[0] | (p[1] << 8); }

uint32_t U32BigEndian(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

bool ReadTgaHeader(const uint8_t* data, std::size_t size, TgaHeader* out) {
    if (size < 18) return false;
    TgaHeader h{data[0], data[1], data[2], U16(data + 5), data[7], U16(data + 12), U16(data + 14), data[16]};
    if (h.mapType > 1 || h.width < 1 || h.height < 1) return false;
    const int type = h.imageType;
    if (h.mapType == 1) {
        if (type != 1 && type != 9) return false;
        if (h.mapEntryBits != 8 && h.mapEntryBits != 15 && h.mapEntryBits != 16 && h.mapEntryBits != 24 &&
            h.mapEntryBits != 32)
            return false;
        if (h.pixelBits != 8 && h.pixelBits != 16) return false;
    } else {
        if (type != 2 && type != 3 && type != 10 && type != 11) return false;
        if (h.pixelBits != 8 && h.pixelBits != 15 && h.pixelBits != 16 && h.pixelBits != 24 && h.pixelBits != 32)
            return false;
    }
    *out = h;
    return true;
}

}  // namespace

PictureKind PictureKindOf(const uint8_t* data, std::size_t size) {
    static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size >= 8) {
        bool png = true;
        for (int i = 0; i < 8; ++i) png = png && data[i] == kPng[i];
        if (png) return PictureKind::Png;
    }
    if (size >= 2 && data[0] == 0xFF && data[1] == kSoi) return PictureKind::Jpeg;
    TgaHeader header;
    return ReadTgaHeader(data, size, &header) ? PictureKind::Tga : PictureKind::Unknown;
}

const char* JpegFault(const uint8_t* data, std::size_t size) {
    if (PictureKindOf(data, size) != PictureKind::Jpeg) return nullptr;
    DefinedTables defined;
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
        if (length < 2) return "corrupt JPEG (segment length)";
        if (marker == kDht && (at + length > size || !HuffmanSegmentValid(data + at + 2, length - 2, &defined)))
            return "corrupt JPEG (Huffman table)";
        if (marker == kSos && !ScanTablesDefined(data + at + 2, std::min(length - 2, size - at - 2), defined))
            return "corrupt JPEG (scan uses an undefined Huffman table)";
        if (IsFrameHeader(marker) && length >= 7 && at + 7 <= size) {
            const std::size_t height = (std::size_t(data[at + 3]) << 8) | data[at + 4];
            const std::size_t width = (std::size_t(data[at + 5]) << 8) | data[at + 6];
            if (width * height > kJpegPixelsPerByte * size) return "corrupt JPEG (more pixels than its data holds)";
        }
        at += length;
    }
    return nullptr;
}

bool TgaPixelsFit(const uint8_t* data, std::size_t size) {
    TgaHeader h;
    if (!ReadTgaHeader(data, size, &h)) return true;
    const std::size_t mapBytes = std::size_t(h.mapType) * std::size_t(h.mapLength) * ((h.mapEntryBits + 7) / 8);
    const std::size_t start = 18 + std::size_t(h.idLength) + mapBytes;
    if (start > size) return false;
    const std::size_t left = size - start;
    const std::size_t pixels = std::size_t(h.width) * std::size_t(h.height);
    const std::size_t pixelBytes = std::size_t(h.pixelBits + 7) / 8;
    if (h.imageType >= 9) return (pixels + 127) / 128 * (1 + pixelBytes) <= left;
    return pixels * pixelBytes <= left;
}

const char* PngFault(const uint8_t* data, std::size_t size) {
    if (PictureKindOf(data, size) != PictureKind::Png) return nullptr;
    bool imageData = false;
    std::size_t at = 8;
    while (at < size) {
        if (size - at < 12) return "corrupt PNG (cut-off chunk)";
        const std::size_t length = U32BigEndian(data + at);
        if (length > size - at - 12) return "corrupt PNG (chunk longer than the file)";
        const uint8_t* type = data + at + 4;
        const bool header = type[0] == 'I' && type[1] == 'H' && type[2] == 'D' && type[3] == 'R';
        if (header && length >= 8) {
            const std::size_t width = U32BigEndian(data + at + 8), height = U32BigEndian(data + at + 12);
            if (width != 0 && height > kPngPixelsPerByte * size / width)
                return "corrupt PNG (more pixels than its data holds)";
        }
        // stb keeps no buffer for image data until the first IDAT that has
        // bytes, and reads an empty one into that missing buffer.
        if (type[0] == 'I' && type[1] == 'D' && type[2] == 'A' && type[3] == 'T') {
            if (length == 0 && !imageData) return "corrupt PNG (empty first image data chunk)";
            imageData = true;
        }
        if (type[0] == 'I' && type[1] == 'E' && type[2] == 'N' && type[3] == 'D') break;
        at += 12 + length;
    }
    return nullptr;
}

const char* PictureFault(const uint8_t* data, std::size_t size) {
    switch (PictureKindOf(data, size)) {
        case PictureKind::Unknown:
            return "no TGA, PNG or JPEG picture";
        case PictureKind::Jpeg:
            return JpegFault(data, size);
        case PictureKind::Tga:
            return TgaPixelsFit(data, size) ? nullptr : "corrupt TGA (fewer pixels than its size)";
        case PictureKind::Png:
            return PngFault(data, size);
    }
    return nullptr;
}

}  // namespace Vexa::Device
