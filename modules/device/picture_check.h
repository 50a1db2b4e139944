#pragma once
// Checks of picture files made before stb decodes them. The device reads
// TGA, PNG and JPEG; stb would take more formats and trusts parts of the
// files it reads:
// - JPEG: the Huffman tables a file defines and uses. Code-length counts
//   that add up to more than 256 symbols, or to more codes of a length than
//   that length has, write past its tables; a scan that uses a table never
//   defined decodes with whatever its memory held.
// - TGA, JPEG and PNG: the picture size. A header announcing millions of
//   pixels over a few bytes of data makes it decode the whole picture from
//   nothing, or make room for it first (for seconds, into gigabytes).
// - PNG: chunk lengths. A chunk announcing more bytes than the file has
//   makes it grow its buffer to that length before reading; an empty first
//   image data chunk is read into a buffer not made yet.
// Such files are corrupt; they are refused here instead.

#include <cstddef>
#include <cstdint>

namespace Vexa::Device {

enum class PictureKind { Unknown, Png, Jpeg, Tga };

// PNG and JPEG by their signatures; TGA, which has none, by a header that
// stb's TGA reader would take.
PictureKind PictureKindOf(const uint8_t* data, std::size_t size);

// The most pixels a JPEG file can hold per byte: every 8 x 8 block of the
// component with the most blocks costs at least one bit (its DC code), so
// 512; twice that for safety.
constexpr std::size_t kJpegPixelsPerByte = 1024;

// For a JPEG file: why it is refused, or null. Refused are files with a DHT
// segment (before, between or after the scans) that has a table class other
// than 0 or 1, a table id above 3, more than 256 symbols, code-length counts
// that no Huffman code can have, or fewer bytes than its tables need; and
// files whose frame header announces more pixels than kJpegPixelsPerByte
// times the file's size. Other faults are left to the decoder.
const char* JpegFault(const uint8_t* data, std::size_t size);

// For a TGA file: false when the bytes after the header, the image id and
// the colour map are too few for the announced pixels (uncompressed), or for
// the packets that could hold them (run-length encoded: 128 pixels at most
// per packet of a count byte and one pixel).
bool TgaPixelsFit(const uint8_t* data, std::size_t size);

// The most pixels a PNG file can hold per byte: a zlib stream expands at
// most 1032 times, and a pixel takes one bit at the least.
constexpr std::size_t kPngPixelsPerByte = 8 * 1032;

// For a PNG file: why it is refused, or null. Refused are files whose
// chunks (up to IEND) run past the end of the file, whose first IDAT chunk is
// empty (stb reads it into a buffer it has not made yet), and files whose
// IHDR announces more pixels than kPngPixelsPerByte times the file's size.
const char* PngFault(const uint8_t* data, std::size_t size);

// Null when the bytes may be handed to stb, else why they are refused.
const char* PictureFault(const uint8_t* data, std::size_t size);

}  // namespace Vexa::Device
