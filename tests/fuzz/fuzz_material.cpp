// Material description documents as the device reads them for its materials.

#include <string>

#include "material_document.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    Vexa::MaterialDescription description;
    std::string error;
    Vexa::Device::ParseMaterialDocument(std::string(reinterpret_cast<const char*>(data), size), &description,
                                        &error);
    return 0;
}
