#pragma once
// The engine's own skinned test character: an arm made of a segmented tube
// standing along +Y, moved by a chain of bones, with two clips. Written as
// the files a game loads: a skeleton scene (with its XML companion) and,
// in "media" beside it, the mesh, the skin and the clip files of the set
// "arm" that the skeleton finds when it loads.

#include <string>

namespace Vexa {
class IFactoryManager;
}

namespace Vexa::Tools {

struct ArmOptions {
    int bones = 3;             // 1 to 16
    float boneLength = 1.0f;
    float radius = 0.25f;
    int ringsPerBone = 4;      // rings of the tube along each bone
    int sides = 16;            // vertices around the tube
    std::string material;      // the mesh subset's material
};

// The scene (a skeleton named "arm" at its top) at scenePath, its
// companion scenePath + ".xml" through the documents xml makes, and
// media/arm.mesh, media/arm.skin, media/arm.animation/bend.arm.animation and
// media/arm.animation/twist.arm.animation beside it. "bend" curls every
// bone about Z and back in two seconds, "twist" swings the bones about a
// tilted axis in three. "" when every file was written, else what failed.
std::string WriteSkinnedArm(const std::string& scenePath, const ArmOptions& options, IFactoryManager* xml);

}  // namespace Vexa::Tools
