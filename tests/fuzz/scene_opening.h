#pragma once
// What both scene targets do with the scene at "scene.bin" in the scratch
// folder: open it as the engine opens a stored scene (class id 30003 of the
// resources module), let the resource manager deliver the meshes it names,
// save the tree it made into memory, and end it.

namespace Vexa {
class ICore;
}

namespace Vexa::Fuzz {

constexpr const char* kScenePath = "scene.bin";

void OpenScene(ICore* core);

}  // namespace Vexa::Fuzz
