/*
 * Generates the skinned test arm: a tube mesh, a skin tying its vertices to bind bones, two
 * looping bone clips and a skeleton scene, all saved to disk. WriteSkinnedArm checks the options
 * and makes the media folders. It then builds the mesh, saves the skin and each clip through
 * SaveData, and finally builds the bone chain with its mesh node and saves the scene. The first
 * failed write becomes the returned error; later writes are skipped, but every object made is
 * still released. BoneName and BindName give the shared names that tie skin, clips and skeleton
 * together.
 */
#include "skinned_arm.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <vector>

#include "animation/at_bone_node.h"
#include "animation/bone_animation.h"
#include "animation/bone_node.h"
#include "animation/skeleton_node.h"
#include "animation/skin.h"
#include "geometry/mesh.h"
#include "geometry/mesh_shapes.h"
#include "io/file.h"
#include "io/scene_file.h"
#include "scene/mesh_node.h"

namespace Vexa::Tools {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Bones stand along +Y, so every rest and bind transform is a rise, or fall, by some multiple of
// boneLength.
MatriX4 Raise(float y) { return TranslationMatrix(0, y, 0); }

// Normalises the axis and returns the quaternion (x, y, z, w) for a turn of angle radians about
// it; e.g. axis (0, 0, 2) and angle pi give length 2, s = 0.5, so (0, 0, 1, 0).
Quaternion AboutAxis(Vector3 axis, double angle) {
    const double length = std::sqrt(double(axis.x) * axis.x + double(axis.y) * axis.y + double(axis.z) * axis.z);
    const double s = std::sin(angle / 2) / length;
    return Quaternion(float(axis.x * s), float(axis.y * s), float(axis.z * s), float(std::cos(angle / 2)));
}

// Save runs only when Open succeeded, and the file is closed and released either way, so callers
// need only the returned flag.
bool SaveData(IDataSL* data, const std::string& path) {
    auto* file = new cFile();
    const bool saved = file->Open(path.c_str(), cFile::Mode::Create) && data->Save(file);
    file->Close();
    file->Release();
    return saved;
}

std::string BoneName(int k) { return "bone" + std::to_string(k); }
std::string BindName(int k) { return "bind" + std::to_string(k); }

// Each vertex follows the bones whose middle is within one bone length of
// it, weighted by nearness: at most two bones, blending across each joint.
CSkin* NewSkin(const CMesh& mesh, const ArmOptions& options) {
    auto* skin = new CSkin();
    skin->second = "arm";
    for (int k = 0; k < options.bones; ++k) {
        skin->boneNames.push_back(BindName(k));
        // The inverse of where the bone stands at rest.
        skin->binds.push_back({BindName(k), Raise(-options.boneLength * float(k))});
    }
    for (const Vector3& p : mesh.positions) {
        std::vector<SkinInfluence> vertex;
        float total = 0.0f;
        for (int k = 0; k < options.bones; ++k) {
            const float middle = (float(k) + 0.5f) * options.boneLength;
            // Weight falls linearly from 1 at the bone's middle to 0 one length away. E.g. with
            // length 1 and p.y = 1.2, bone0 (middle 0.5) gets 0.3 and bone1 (middle 1.5) gets 0.7.
            // Bone2 (middle 2.5) comes out at -0.3 and is skipped.
            float weight = 1.0f - std::fabs(p.y - middle) / options.boneLength;
            // The ends belong wholly to the first and last bone.
            if ((k == 0 && p.y < middle) || (k == options.bones - 1 && p.y > middle)) weight = 1.0f;
            if (weight <= 0.0f) continue;
            vertex.push_back({BindName(k), weight});
            total += weight;
        }
        // Every height gets a positive weight from the nearest bone or an end clamp, so total is
        // never zero and the weights end up summing to one.
        for (SkinInfluence& influence : vertex) influence.weight /= total;
        skin->influences.push_back(vertex);
    }
    return skin;
}

// A looping clip of 17 keys: bone k turns by angle(k, u) about axis(k) at
// the phase u from 0 to 1, standing on its parent's end.
template <class Angle, class Axis>
CBoneAnimation* NewClip(const char* name, float duration, const ArmOptions& options, Angle angle, Axis axis) {
    auto* clip = new CBoneAnimation();
    auto* desc = static_cast<CBoneAnimationDesc*>(clip->GetDesc());
    desc->SetName(name);
    desc->Timing()->rate = 30;
    desc->Timing()->duration = duration;
    // Keys sit at u = i/16, so both u = 0 and u = 1 are keyed. Both angle functions used below
    // give equal angles at those ends, which lets the clips loop without a jump.
    constexpr int kKeys = 17;
    for (int k = 0; k < options.bones; ++k) {
        CBoneAnimationData* track = clip->AddTrack();
        track->SetBone(BoneName(k));
        for (int i = 0; i < kKeys; ++i) {
            const double u = double(i) / (kKeys - 1);
            Keyframe key;
            // The root key stays at the skeleton's origin, and every other bone sits one length up
            // its parent, matching the rest matrices set in WriteSkinnedArm.
            key.position = Vector3(0, k == 0 ? 0.0f : options.boneLength, 0);
            key.rotation = AboutAxis(axis(k), angle(k, u));
            track->Keys().push_back(key);
        }
        track->MeasureKeys();
    }
    return clip;
}

}  // namespace

std::string WriteSkinnedArm(const std::string& scenePath, const ArmOptions& options, IFactoryManager* xml) {
    namespace fs = std::filesystem;
    // Writing !(x > 0) rather than x <= 0 also rejects NaN lengths and radii.
    if (options.bones < 1 || options.bones > 16 || !(options.boneLength > 0) || !(options.radius > 0) ||
        options.ringsPerBone < 1 || options.sides < 3)
        return "the arm needs 1 to 16 bones, a positive length and radius, rings and at least 3 sides";
    if (xml == nullptr) return "no XML module: the scene's companion cannot be written";
    const fs::path scene(scenePath);
    const fs::path media = scene.parent_path() / "media";
    const fs::path clips = media / "arm.animation";
    std::error_code made;
    // Also creates media itself; a folder that already exists is not an error.
    fs::create_directories(clips, made);
    if (made) return "cannot make " + clips.string() + ": " + made.message();

    CMesh* mesh = new CMesh();
    mesh->name = "arm";
    const float length = options.boneLength * float(options.bones);
    // Ring count covers the whole tube: ringsPerBone per bone plus one closing ring; e.g. 3 bones
    // by 4 gives 13.
    if (!MeshShapes::Tube(mesh, options.radius, length, options.ringsPerBone * options.bones + 1, options.sides,
                          options.material.c_str())) {
        mesh->Release();
        return "the tube does not fit a mesh";
    }
    CSkin* skin = NewSkin(*mesh, options);
    const std::string skinPath = (media / "arm.skin").string();
    std::string error;
    if (!SaveData(skin, skinPath)) error = "cannot write " + skinPath;
    // The skin is released whether or not it saved; a failure here is kept and suppresses the clip
    // and scene writes.
    skin->Release();

    const double bend = 40.0 * kPi / 180.0, swing = 35.0 * kPi / 180.0;
    // "bend" rises to its full 40 degrees at u = 0.5 and returns, with the root bone going only
    // 40% as far. "twist" alternates sign by bone, so neighbouring bones swing opposite ways.
    CBoneAnimation* clipsMade[] = {
        NewClip("bend", 2.0f, options, [&](int k, double u) { return (k == 0 ? 0.4 : 1.0) * bend * (1 - std::cos(2 * kPi * u)) / 2; },
                [](int) { return Vector3(0, 0, 1); }),
        NewClip("twist", 3.0f, options, [&](int k, double u) { return (k % 2 == 0 ? 1 : -1) * swing * std::sin(2 * kPi * u); },
                [](int) { return Vector3(1, 0.6f, 0); }),
    };
    for (CBoneAnimation* clip : clipsMade) {
        // Each clip goes to arm.animation/<clip name>.arm.animation, e.g. bend.arm.animation.
        const std::string path = (clips / (std::string(clip->Name()) + ".arm.animation")).string();
        if (error.empty() && !SaveData(clip, path)) error = "cannot write " + path;
        clip->Release();
    }

    // The skeleton: a chain of bones, each standing on its parent's end at
    // rest, with a bind-matrix bone below each that the skin names.
    auto* skeleton = new CSkeletonNode(nullptr);
    skeleton->SetName("arm");
    INode3D* parent = skeleton;
    for (int k = 0; k < options.bones; ++k) {
        auto* bone = new CBoneNode(nullptr);
        bone->SetName(BoneName(k).c_str());
        const MatriX4 rest = Raise(k == 0 ? 0.0f : options.boneLength);
        bone->SetRestMatrix(&rest);
        bone->SetParent(parent);
        // Each bind node hangs under its bone and carries the name the skin's binds and bone names
        // use.
        auto* bind = new CATBoneNode(nullptr);
        bind->SetName(BindName(k).c_str());
        bind->SetParent(bone);
        parent = bone;
    }
    auto* node = new CMeshNode(nullptr);
    node->SetName("arm_skin");
    node->SetSkeletonName("arm");
    node->SetMesh(mesh);
    node->SetMeshPath((media / "arm.mesh").string().c_str());
    node->SetSkinPath(skinPath.c_str());
    node->SetParent(skeleton);
    mesh->Release();
    // Skipped when any earlier write failed, so the first error is the one returned.
    if (error.empty() && !SaveSceneFile(xml, skeleton, scenePath.c_str())) error = "cannot write " + scenePath;
    skeleton->Release();
    return error;
}

}  // namespace Vexa::Tools
