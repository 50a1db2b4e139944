#pragma once
// A small scene with a node of every class the node factory makes (a mesh
// node with its box mesh, a terrain node with its heights and texture file
// names, a camera, a reference and a scene node, nested null nodes), saved with the engine's own scene writer: the fixed half of
// the scene targets and the source of their seeds.

namespace Vexa {
class ICore;
}

namespace Vexa::Fuzz {

// Writes path, its XML companion, the mesh and the heights under "media/"
// beside it;
// false when any of it fails.
bool SaveSampleScene(ICore* core, const char* path);

}  // namespace Vexa::Fuzz
