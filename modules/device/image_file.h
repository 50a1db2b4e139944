#pragma once
// Reading and writing picture files with stb: TGA, PNG and JPEG in, PNG or
// TGA out (by the file's extension; PNG for any other).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Vexa::Device {

struct Image {
    int width = 0;
    int height = 0;
    int channels = 0;              // 3 RGB or 4 RGBA
    std::vector<uint8_t> pixels;   // rows from the top down
};

// False with the reason in *error when the file is missing or not a picture.
bool LoadImage(const std::string& path, Image* out, std::string* error);
// The same from the bytes of a picture file in memory.
bool DecodeImage(const uint8_t* data, std::size_t size, Image* out, std::string* error);
bool SaveImage(const std::string& path, const Image& image);
// PNG whatever the extension.
bool SavePng(const std::string& path, const Image& image);

}  // namespace Vexa::Device
