// XML companions of scene files, read under the binary node tree of a
// sample scene: every node looks its element up in the input.

#include <string>

#include "fuzz_session.h"
#include "sample_scene.h"
#include "scene_opening.h"
#include "vexa/scene_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    Vexa::Core* core = Vexa::Fuzz::SharedCore({"package", "xml", "resources"});
    static const bool ready = Vexa::Fuzz::SaveSampleScene(core, Vexa::Fuzz::kScenePath);
    const std::string companion = Vexa::SceneCompanionPath(Vexa::Fuzz::kScenePath);
    if (!ready || !Vexa::Fuzz::WriteBytes(companion, Vexa::Fuzz::Bytes(data, size))) return 0;
    Vexa::Fuzz::OpenScene(core);
    return 0;
}
