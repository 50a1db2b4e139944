// Binary scene files (the node tree), opened beside the XML companion of a
// sample scene, which the nodes look their elements up in.

#include "fuzz_session.h"
#include "sample_scene.h"
#include "scene_opening.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    Vexa::Core* core = Vexa::Fuzz::SharedCore({"package", "xml", "resources"});
    static const bool ready = Vexa::Fuzz::SaveSampleScene(core, Vexa::Fuzz::kScenePath);
    if (!ready || !Vexa::Fuzz::WriteBytes(Vexa::Fuzz::kScenePath, Vexa::Fuzz::Bytes(data, size))) return 0;
    Vexa::Fuzz::OpenScene(core);
    return 0;
}
