/*
 * Loads TGA, PNG and JPEG pictures into 8-bit RGBA Image records and writes Image records out as
 * PNG or TGA through stb. LoadImage reads a whole file into memory and hands it to DecodeImage.
 * DecodeImage first runs PictureFault over the bytes and only lets stb decode them when it finds
 * nothing. SaveImage picks the writer by extension and falls back to SavePng.
 */
#include "image_file.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cctype>
#include <climits>
#include <cstring>
#include <fstream>
#include <iterator>

#include "picture_check.h"

namespace Vexa::Device {

namespace {

// Only the text's tail is lowered; suffix is compared as given, so suffix must be lower case for a
// match such as "SHOT.TGA" against ".tga".
bool EndsWithNoCase(const std::string& text, const char* suffix) {
    const std::size_t length = std::strlen(suffix);
    if (text.size() < length) return false;
    for (std::size_t i = 0; i < length; ++i)
        if (std::tolower(static_cast<unsigned char>(text[text.size() - length + i])) != suffix[i]) return false;
    return true;
}

}  // namespace

bool LoadImage(const std::string& path, Image* out, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error != nullptr) *error = "can't fopen";
        return false;
    }
    // An empty file gives an empty vector, which DecodeImage refuses as "empty file".
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return DecodeImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), out, error);
}

bool DecodeImage(const uint8_t* data, std::size_t size, Image* out, std::string* error) {
    // stb takes the length as int, so larger buffers are refused before the cast below.
    if (size == 0 || size > static_cast<std::size_t>(INT_MAX)) {
        if (error != nullptr) *error = size == 0 ? "empty file" : "file too large";
        return false;
    }
    if (const char* fault = PictureFault(data, size)) {
        if (error != nullptr) *error = fault;
        return false;
    }
    int width = 0, height = 0, channels = 0;
    // The flip setting is global to stb; clearing it on every call keeps rows top-down as Image
    // describes.
    stbi_set_flip_vertically_on_load(0);
    // Asking for 4 channels makes stb convert every file to RGBA; channels receives the file's own
    // count and is not used.
    stbi_uc* pixels = stbi_load_from_memory(data, static_cast<int>(size), &width, &height, &channels, 4);
    if (pixels == nullptr) {
        if (error != nullptr) *error = stbi_failure_reason() != nullptr ? stbi_failure_reason() : "unreadable";
        return false;
    }
    out->width = width;
    out->height = height;
    out->channels = 4;
    // Copied out so stb's buffer can be freed at once: a 3 by 2 picture gives 3 * 2 * 4 = 24
    // bytes.
    out->pixels.assign(pixels, pixels + static_cast<std::size_t>(width) * height * 4);
    stbi_image_free(pixels);
    return true;
}

bool SavePng(const std::string& path, const Image& image) {
    if (image.width <= 0 || image.height <= 0 || image.pixels.empty()) return false;
    return stbi_write_png(path.c_str(), image.width, image.height, image.channels, image.pixels.data(),
                          image.width * image.channels) != 0;
}

bool SaveImage(const std::string& path, const Image& image) {
    if (image.width <= 0 || image.height <= 0 || image.pixels.empty()) return false;
    // Any other extension, or none, is written as PNG.
    if (EndsWithNoCase(path, ".tga"))
        return stbi_write_tga(path.c_str(), image.width, image.height, image.channels, image.pixels.data()) != 0;
    return SavePng(path, image);
}

}  // namespace Vexa::Device
