// Skin files, read the way the resource factory reads them.

#include "animation/skin.h"
#include "fuzz_session.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    Vexa::Fuzz::LoadAndSave<Vexa::CSkin>(data, size);
    return 0;
}
