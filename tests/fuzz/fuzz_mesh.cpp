// Chunk mesh files, read the way the resource factory reads them.

#include "fuzz_session.h"
#include "geometry/mesh.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    Vexa::Fuzz::LoadAndSave<Vexa::CMesh>(data, size);
    return 0;
}
