// Terrain data and picking on a 258 x 258 field (an inner grid of 256 x 256
// vertices, the largest): building the mesh with its normals against a
// plain loop that writes the same positions and faces; a 16 x 16 block edit
// with its normals against a plain loop over the same samples; and ray
// picks through the terrain node's pyramid of block bounds against the
// test of every face (target: at least 20x as many picks per second); and
// small volumes asking whether they meet the surface, through the same
// pyramid against every face in turn. Each ratio is printed against its
// baseline of the same run.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "effects/terrain_picker.h"
#include "geometry/mesh.h"
#include "geometry/terrain.h"
#include "scene/bounds/aabb.h"
#include "support/ratio_reporter.h"

namespace {

using namespace Vexa;

constexpr int kSize = 258, kInner = kSize - 2, kBlock = 16;

LTerrain g_record;
CTerrain* g_terrain = nullptr;
std::vector<Vector3> g_from, g_to;  // the segments picked, over and through the field
std::vector<Vector3> g_low, g_high;  // 2 x 2 x 2 volumes near the surface, meeting it or not

void MakeInput() {
    g_record.name = "field";
    g_record.size = kSize;
    g_record.border = 1;
    for (int r = 0; r < kSize; ++r)
        for (int c = 0; c < kSize; ++c)
            g_record.heights.push_back(8.0f * std::sin(c * 0.05f) * std::cos(r * 0.07f) + 0.3f * std::sin(r * c * 0.01f));
    g_terrain = new CTerrain();
    g_terrain->Set(&g_record);
    std::mt19937 random(3);
    std::uniform_real_distribution<float> across(0.0f, float(kInner - 1)), slant(-40.0f, 40.0f);
    for (int i = 0; i < 256; ++i) {
        const Vector3 from(across(random), across(random), 30.0f);
        g_from.push_back(from);
        g_to.push_back(Vector3(from.x + slant(random), from.y + slant(random), -30.0f));
    }
    std::uniform_real_distribution<float> rise(-2.0f, 2.0f);
    for (int i = 0; i < 256; ++i) {
        const int r = int(across(random)), c = int(across(random));
        const float z = g_record.heights[size_t((r + 1) * kSize + c + 1)] + rise(random);
        g_low.push_back(Vector3(float(c) - 1.0f, float(r) - 1.0f, z - 1.0f));
        g_high.push_back(Vector3(float(c) + 1.0f, float(r) + 1.0f, z + 1.0f));
    }
}

// Whether the volume meets face index of mesh, as the terrain node asks.
bool Meets(const LMesh& mesh, CAABB* volume, int index) {
    const MeshFace& face = mesh.faces[size_t(index)];
    Vector3 a = mesh.positions[face[0]], b = mesh.positions[face[1]], c = mesh.positions[face[2]];
    return volume->IntersectTriangle(&a, &b, &c, 0);
}

// The positions and faces of the build, written with nothing else.
void PlainFieldLoop(benchmark::State& state) {
    std::vector<Vector3> positions(size_t(kInner) * kInner);
    std::vector<MeshFace> faces(2 * size_t(kInner - 1) * (kInner - 1));
    for (auto _ : state) {
        for (int r = 0; r < kInner; ++r)
            for (int c = 0; c < kInner; ++c)
                positions[size_t(r * kInner + c)] =
                    Vector3(float(c), float(r), g_record.heights[size_t((r + 1) * kSize + c + 1)]);
        size_t f = 0;
        for (int r = 0; r + 1 < kInner; ++r)
            for (int c = 0; c + 1 < kInner; ++c) {
                const uint16_t p = uint16_t(r * kInner + c);
                faces[f++] = {{p, uint16_t(p + 1), uint16_t(p + kInner)}};
                faces[f++] = {{uint16_t(p + kInner + 1), uint16_t(p + kInner), uint16_t(p + 1)}};
            }
        benchmark::DoNotOptimize(positions.data());
        benchmark::DoNotOptimize(faces.data());
    }
}

void BuildField(benchmark::State& state) {
    CTerrain terrain;
    for (auto _ : state) {
        terrain.Build(&g_record);
        benchmark::DoNotOptimize(terrain.GetMesh());
    }
}

// The block's samples written, nothing else.
void PlainBlockLoop(benchmark::State& state) {
    std::vector<float> heights = g_record.heights;
    std::vector<float> block(kBlock * kBlock, 3.0f);
    float lift = 0.0f;
    for (auto _ : state) {
        lift += 0.001f;
        for (int i = 0; i < kBlock; ++i)
            for (int j = 0; j < kBlock; ++j) heights[size_t((100 + i) * kSize + 100 + j)] = block[size_t(i * kBlock + j)] + lift;
        benchmark::DoNotOptimize(heights.data());
    }
}

void EditBlock(benchmark::State& state) {
    std::vector<float> block(kBlock * kBlock, 3.0f);
    for (auto _ : state) {
        for (float& h : block) h += 0.001f;
        g_terrain->SetHeights(100, 100, kBlock, kBlock, block.data());
        benchmark::DoNotOptimize(g_terrain->GetMesh());
    }
}

void PickEveryFace(benchmark::State& state) {
    const LMesh& mesh = *g_terrain->GetMesh()->Handle();
    size_t i = 0;
    for (auto _ : state) {
        Vector3 hit;
        benchmark::DoNotOptimize(PickFaces(mesh, mesh.positions.data(), &hit, nullptr, g_from[i], g_to[i]));
        i = (i + 1) % g_from.size();
    }
    state.SetItemsProcessed(state.iterations());
}

void PickPyramid(benchmark::State& state) {
    const LMesh& mesh = *g_terrain->GetMesh()->Handle();
    TerrainPicker picker;
    picker.Build(mesh, kInner);
    size_t i = 0;
    for (auto _ : state) {
        Vector3 hit;
        benchmark::DoNotOptimize(picker.Pick(mesh, &hit, nullptr, g_from[i], g_to[i]));
        i = (i + 1) % g_from.size();
    }
    state.SetItemsProcessed(state.iterations());
}

void VolumeEveryFace(benchmark::State& state) {
    const LMesh& mesh = *g_terrain->GetMesh()->Handle();
    const MatriX4 identity;
    size_t i = 0;
    for (auto _ : state) {
        CAABB volume(&g_low[i], &g_high[i], &identity);
        bool met = false;
        for (int face = 0; face < int(mesh.faces.size()) && !met; ++face) met = Meets(mesh, &volume, face);
        benchmark::DoNotOptimize(met);
        i = (i + 1) % g_low.size();
    }
}

void VolumePyramid(benchmark::State& state) {
    const LMesh& mesh = *g_terrain->GetMesh()->Handle();
    TerrainPicker picker;
    picker.Build(mesh, kInner);
    const MatriX4 identity;
    size_t i = 0;
    for (auto _ : state) {
        CAABB volume(&g_low[i], &g_high[i], &identity);
        benchmark::DoNotOptimize(
            picker.VisitFaces(g_low[i], g_high[i], [&](int face) { return Meets(mesh, &volume, face); }));
        i = (i + 1) % g_low.size();
    }
}

// Building the pyramid, which a node does once after every change of heights.
void BuildPyramid(benchmark::State& state) {
    const LMesh& mesh = *g_terrain->GetMesh()->Handle();
    for (auto _ : state) {
        TerrainPicker picker;
        picker.Build(mesh, kInner);
        benchmark::DoNotOptimize(picker.Empty());
    }
}

BENCHMARK(PlainFieldLoop)->Unit(benchmark::kMicrosecond)->Apply(&Vexa::Bench::RepeatForFastest);
BENCHMARK(BuildField)->Unit(benchmark::kMicrosecond)->Apply(&Vexa::Bench::RepeatForFastest);
BENCHMARK(PlainBlockLoop)->Unit(benchmark::kMicrosecond)->Apply(&Vexa::Bench::RepeatForFastest);
BENCHMARK(EditBlock)->Unit(benchmark::kMicrosecond)->Apply(&Vexa::Bench::RepeatForFastest);
BENCHMARK(PickEveryFace)->Unit(benchmark::kMicrosecond)->Apply(&Vexa::Bench::RepeatForFastest);
BENCHMARK(PickPyramid)->Unit(benchmark::kMicrosecond)->Apply(&Vexa::Bench::RepeatForFastest);
BENCHMARK(BuildPyramid)->Unit(benchmark::kMicrosecond)->Apply(&Vexa::Bench::RepeatForFastest);
BENCHMARK(VolumeEveryFace)->Unit(benchmark::kMicrosecond)->Apply(&Vexa::Bench::RepeatForFastest);
BENCHMARK(VolumePyramid)->Unit(benchmark::kMicrosecond)->Apply(&Vexa::Bench::RepeatForFastest);

}  // namespace

int main(int argc, char** argv) {
    MakeInput();
    const int status = Vexa::Bench::RunWithRatios(argc, argv, [](const Vexa::Bench::RatioReporter& r) {
        r.PrintRatio("BuildField", "PlainFieldLoop", " (the build also computes every normal from its ring)");
        r.PrintRatio("EditBlock", "PlainBlockLoop", " (the edit also moves the vertices and renews 18 x 18 normals)");
        r.PrintRatio("PickEveryFace", "PickPyramid", " (picks per second of the pyramid over every face: target at least 20x)");
        r.PrintRatio("BuildPyramid", "PickPyramid", " (picks one pyramid build costs)");
        r.PrintRatio("VolumeEveryFace", "VolumePyramid", " (volume queries per second through the pyramid over every face)");
    });
    g_terrain->Release();
    return status;
}
