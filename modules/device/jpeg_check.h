#pragma once
// Checks of JPEG files made before stb decodes them. stb's decoder trusts
// the Huffman tables a file defines: code-length counts that add up to more
// than 256 symbols, or to more codes of a length than that length has, write
// past its tables. Such a file is corrupt; it is refused here instead.

#include <cstddef>
#include <cstdint>

namespace Vexa::Device {

// Whether bytes start like a JPEG file (the SOI marker).
bool IsJpeg(const uint8_t* data, std::size_t size);

// For a JPEG file: false when any DHT segment (before, between or after the
// scans) has a table class other than 0 or 1, a table id above 3, more than
// 256 symbols, code-length counts that no Huffman code can have, or fewer
// bytes than its tables need. Other faults are left to the decoder.
bool JpegHuffmanTablesValid(const uint8_t* data, std::size_t size);

}  // namespace Vexa::Device
