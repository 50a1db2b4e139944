// Skeletal animation on the CPU, each against a plain loop over flat arrays
// measured in the same run:
// - sampling and mixing: a 60-bone skeleton (six chains of ten) playing
//   three clips mixed on every bone, one update per frame, against the same
//   key lookups, slerps, mixes and matrix products over arrays (goal:
//   within 1.5x);
// - skinning: the mesh node's CPU path (bone matrices and deformation of a
//   50,000-vertex mesh with four influences per vertex) and the kernel
//   alone, against a plain per-influence loop (goal: within 1.5x and at
//   least 100 million vertex-influences per second).

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "animation/bone_animation.h"
#include "animation/bone_node.h"
#include "animation/skeleton_node.h"
#include "animation/skin.h"
#include "animation/skinning.h"
#include "geometry/mesh.h"
#include "scene/mesh_node.h"
#include "support/ratio_reporter.h"

namespace Vexa {
namespace {

constexpr int kChains = 6;
constexpr int kChainLength = 10;
constexpr int kBones = kChains * kChainLength;
constexpr int kClips = 3;
constexpr int kKeys = 30;
constexpr float kDuration = 2.0f;
constexpr float kFrame = 1.0f / 60.0f;
const float kWeights[kClips] = {1.0f, 0.5f, 0.3f};

std::mt19937 g_random(11);

Keyframe RandomKey() {
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    Keyframe key;
    Quaternion q(value(g_random), value(g_random), value(g_random), value(g_random));
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    key.rotation = Quaternion(q.x / length, q.y / length, q.z / length, q.w / length);
    key.position = Vector3(value(g_random), value(g_random), value(g_random));
    return key;
}

// The keys of every clip, bone and key: what both sides play.
std::vector<Keyframe> g_keys;  // [clip][bone][key]
const Keyframe& KeyOf(int clip, int bone, int key) { return g_keys[(size_t(clip) * kBones + bone) * kKeys + key]; }
int ParentOf(int bone) { return bone % kChainLength == 0 ? -1 : bone - 1; }

void MakeKeys() {
    if (!g_keys.empty()) return;
    for (int i = 0; i < kClips * kBones * kKeys; ++i) g_keys.push_back(RandomKey());
}

// The engine: a skeleton whose bones play the three clips mixed.
void BM_EngineSampleAndMix(benchmark::State& state) {
    MakeKeys();
    auto* skeleton = new CSkeletonNode(nullptr);
    std::vector<CBoneNode*> bones;
    const MatriX4 local = TranslationMatrix(0, 1, 0);
    for (int b = 0; b < kBones; ++b) {
        auto* bone = new CBoneNode(nullptr);
        bone->SetName(("b" + std::to_string(b)).c_str());
        bone->SetLocalTM(&local);
        bone->SetParent(ParentOf(b) < 0 ? static_cast<INode3D*>(skeleton) : bones[size_t(ParentOf(b))]);
        bones.push_back(bone);
    }
    std::vector<CBoneAnimation*> clips;
    for (int c = 0; c < kClips; ++c) {
        auto* clip = new CBoneAnimation();
        auto* desc = static_cast<CBoneAnimationDesc*>(clip->GetDesc());
        desc->SetName(("clip" + std::to_string(c)).c_str());
        desc->Timing()->duration = kDuration;
        for (int b = 0; b < kBones; ++b) {
            CBoneAnimationData* track = clip->AddTrack();
            track->SetBone("b" + std::to_string(b));
            for (int k = 0; k < kKeys; ++k) track->Keys().push_back(KeyOf(c, b, k));
        }
        RuntimeAnimationDesc request;
        request.nFlags = RuntimeAnimationDesc::kCycles | RuntimeAnimationDesc::kState | RuntimeAnimationDesc::kWeight;
        request.nCycles = -1;
        request.nState = IRuntimeBoneAnimation::kPlay;
        request.fWeight = kWeights[c];
        skeleton->MixAnimation(clip, &request);
        clips.push_back(clip);
    }
    // Mixing sends the tracks already running to blend-out: all three play.
    for (CBoneNode* bone : bones)
        for (IRuntimeBoneAnimation* animation : *bone->GetRuntimeAnimation()) animation->SetState(IRuntimeBoneAnimation::kPlay);
    DC_CONTEXT dc;
    dc.fElapsed = kFrame;
    for (auto _ : state) skeleton->Update(&dc, 0);
    state.SetItemsProcessed(state.iterations() * kBones);
    skeleton->Release();
    for (CBoneAnimation* clip : clips) clip->Release();
}

// The same work over flat arrays: per bone and clip a key lookup (each
// clip keeps its own time, as each runtime animation does) and a slerp,
// then the mix, the pose matrix and the product with the parent's.
Keyframe PlainSample(int clip, int bone, float time) {
    const float x = time / kDuration * float(kKeys - 1);
    const float whole = std::floor(x);
    const int at = int(std::fmod(whole, float(kKeys))), next = (at + 1) % kKeys;
    return KeyOf(clip, bone, at).Slerp(&KeyOf(clip, bone, next), x - whole);
}

void BM_PlainSampleAndMix(benchmark::State& state) {
    MakeKeys();
    std::vector<MatriX4> node(kBones), object(kBones);
    const MatriX4 local = TranslationMatrix(0, 1, 0);
    float times[kClips] = {};
    float total = 0.0f;
    for (float w : kWeights) total += w;
    for (auto _ : state) {
        for (float& time : times) time = std::fmod(time + kFrame, kDuration);
        for (int b = 0; b < kBones; ++b) {
            Keyframe value = PlainSample(0, b, times[0]);
            for (int c = 1; c < kClips; ++c) {
                const Keyframe sample = PlainSample(c, b, times[c]);
                value = value.Slerp(&sample, kWeights[c] / total);
            }
            const MatriX4 parent = ParentOf(b) < 0 ? MatriX4() : node[size_t(ParentOf(b))];
            node[size_t(b)] = parent * value.ToMatrix() * local;
            object[size_t(b)] = node[size_t(b)];
        }
        benchmark::DoNotOptimize(object.data());
    }
    state.SetItemsProcessed(state.iterations() * kBones);
}

// Skinning ------------------------------------------------------------------------------------

constexpr int kVertices = 50000;
constexpr int kPalette = 61;

struct SkinningInput {
    std::vector<MatriX4> palette;
    std::vector<VertexInfluences> influences;
    std::vector<Vector3> rest, normals, out, outNormals;
};

const SkinningInput& Input() {
    static SkinningInput input = [] {
        SkinningInput in;
        std::uniform_real_distribution<float> value(-1.0f, 1.0f), weight(0.0f, 1.0f);
        for (int i = 0; i < kPalette; ++i) in.palette.push_back(RandomKey().ToMatrix());
        for (int v = 0; v < kVertices; ++v) {
            VertexInfluences influence;
            for (int k = 0; k < VertexInfluences::kCount; ++k) {
                influence.bone[k] = uint8_t(g_random() % (kPalette - 1));
                influence.weight[k] = weight(g_random);
            }
            in.influences.push_back(influence);
            in.rest.emplace_back(value(g_random), value(g_random), value(g_random));
            in.normals.emplace_back(0.0f, 1.0f, 0.0f);
        }
        in.out.resize(kVertices);
        in.outNormals.resize(kVertices);
        return in;
    }();
    return input;
}

void BM_PlainSkinning(benchmark::State& state) {
    SkinningInput input = Input();
    for (auto _ : state) {
        for (int v = 0; v < kVertices; ++v) {
            const VertexInfluences& influence = input.influences[size_t(v)];
            Vector3 sum(0, 0, 0);
            for (int k = 0; k < VertexInfluences::kCount; ++k)
                sum = sum + TransformCoord(input.rest[size_t(v)], input.palette[influence.bone[k]]) * influence.weight[k];
            input.out[size_t(v)] = sum;
        }
        benchmark::DoNotOptimize(input.out.data());
    }
    state.SetItemsProcessed(state.iterations() * kVertices * VertexInfluences::kCount);
}

void BM_KernelSkinning(benchmark::State& state) {
    SkinningInput input = Input();
    for (auto _ : state) {
        SkinVertices(input.palette.data(), input.influences.data(), input.rest.data(), nullptr, kVertices,
                     input.out.data(), nullptr);
        benchmark::DoNotOptimize(input.out.data());
    }
    state.SetItemsProcessed(state.iterations() * kVertices * VertexInfluences::kCount);
}

// The mesh node's path: bone matrices from 60 bones, then positions (and
// normals, which the plain loop does not do) of a 50,000-vertex mesh.
void BM_MeshNodeSkinning(benchmark::State& state) {
    const SkinningInput& input = Input();
    auto* skeleton = new CSkeletonNode(nullptr);
    skeleton->SetName("body");
    auto* skin = new CSkin();
    for (int b = 0; b < kPalette - 1; ++b) {
        auto* bone = new CBoneNode(nullptr);
        bone->SetName(("b" + std::to_string(b)).c_str());
        const MatriX4 pose = input.palette[size_t(b)];
        bone->SetLocalTM(&pose);
        bone->SetParent(skeleton);
        skin->boneNames.push_back(bone->Name());
    }
    auto* mesh = new CMesh();
    mesh->positions = input.rest;
    mesh->normals = input.normals;
    for (const VertexInfluences& influence : input.influences) {
        std::vector<SkinInfluence> vertex;
        for (int k = 0; k < VertexInfluences::kCount; ++k)
            vertex.push_back({"b" + std::to_string(influence.bone[k]), influence.weight[k]});
        skin->influences.push_back(vertex);
    }
    auto* node = new CMeshNode(nullptr);
    node->SetSkeletonName("body");
    node->SetParent(skeleton);
    node->SetMesh(mesh);
    if (!node->ApplySkin(skin)) state.SkipWithError("the skin did not bind");
    for (auto _ : state) {
        node->UpdateBoneMatrices();
        node->Skin(1);
        benchmark::DoNotOptimize(node->SkinnedPositions().data());
    }
    state.SetItemsProcessed(state.iterations() * kVertices * VertexInfluences::kCount);
    skeleton->Release();
    mesh->Release();
    skin->Release();
}

BENCHMARK(BM_EngineSampleAndMix)->Apply(&Bench::RepeatForFastest);
BENCHMARK(BM_PlainSampleAndMix)->Apply(&Bench::RepeatForFastest);
BENCHMARK(BM_PlainSkinning)->Unit(benchmark::kMicrosecond)->Apply(&Bench::RepeatForFastest);
BENCHMARK(BM_KernelSkinning)->Unit(benchmark::kMicrosecond)->Apply(&Bench::RepeatForFastest);
BENCHMARK(BM_MeshNodeSkinning)->Unit(benchmark::kMicrosecond)->Apply(&Bench::RepeatForFastest);

}  // namespace
}  // namespace Vexa

int main(int argc, char** argv) {
    using namespace Vexa;
    return Bench::RunWithRatios(argc, argv, [](const Bench::RatioReporter& r) {
        const double engine = r.Time("BM_EngineSampleAndMix");
        if (engine > 0)
            std::printf("sampling and mixing 3 clips: %.0f ns per bone per frame\n", engine / kBones);
        r.PrintRatio("BM_EngineSampleAndMix", "BM_PlainSampleAndMix", " (goal: within 1.5x)");
        for (const char* name : {"BM_KernelSkinning", "BM_MeshNodeSkinning"}) {
            const double us = r.Time(name);
            if (us > 0)
                std::printf("%s: %.0f million vertex-influences per second (goal: at least 100)\n", name,
                            double(kVertices) * VertexInfluences::kCount / us);
            r.PrintRatio(name, "BM_PlainSkinning", " (goal: within 1.5x)");
        }
    });
}
