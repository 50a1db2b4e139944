// Picture files (TGA, PNG, JPEG) as the device decodes them for textures:
// the format is found from the bytes, as for a file on disk.

#include "image_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    Vexa::Device::Image image;
    std::string error;
    Vexa::Device::DecodeImage(data, size, &image, &error);
    return 0;
}
