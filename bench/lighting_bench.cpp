// Lit frames, headless at 640x480 on whatever OpenGL the machine has: a field
// of 400 lit spheres (mesh nodes with normals) drawn under 8 point lights
// against the same field under 1, wall-clock (the software renderer draws on
// worker threads). Both scenes take turns frame by frame so that a busy
// machine slows them alike; the fastest frames count.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <vector>

#include "effects/light.h"
#include "effects/light_node.h"
#include "geometry/mesh.h"
#include "geometry/mesh_shapes.h"
#include "scene/mesh_node.h"
#include "scene/null_node.h"
#include "support/headless_core.h"
#include "support/ratio_reporter.h"
#include "vexa/camera.h"
#include "vexa/window.h"

namespace Vexa {
namespace {

constexpr int kSide = 20;  // 20 x 20 spheres
Core* g_core = nullptr;
std::vector<double> g_frames[9];

// The field of spheres under a group node, lit by lights point lights above it.
INode3D* MakeField(int lights) {
    auto* group = new CNullNode3D(g_core);
    for (int i = 0; i < kSide * kSide; ++i) {
        CMesh* mesh = new CMesh();
        MeshShapes::Sphere(mesh, 0.4f, 16, 8, "white.xml");
        auto* node = new CMeshNode(g_core);
        node->SetMesh(mesh);
        mesh->Release();
        const MatriX4 at = TranslationMatrix(float(i % kSide) - kSide / 2.0f, 0.0f, -float(i / kSide));
        node->SetLocalTM(&at);
        node->SetParent(group);
    }
    for (int i = 0; i < lights; ++i) {
        LLight record;
        record.kind = LLight::kOmni;
        record.diffuse = Vector4(1, 1, 1, 1);
        record.range = Vector3(0, 40, 0);
        auto* light = new CLight(record);
        auto* node = new CLightNode(g_core);
        node->SetLight(light);
        light->Release();
        const MatriX4 at = TranslationMatrix(float(i * 3 - 10), 3.0f, -float(i * 2));
        node->SetLocalTM(&at);
        node->SetParent(group);
    }
    return group;
}

void BM_LitFrames(benchmark::State& state) {
    Bench::Aim(g_core->GetCamera(0), Vector3(0, 8, 10), Vector3(0, 0, -10), 1.0f, 100.0f);
    INode3D* fields[9] = {};
    for (int lights : {1, 8}) fields[lights] = MakeField(lights);
    IWindow* window = g_core->GetWindow();
    DC_CONTEXT dc;
    for (auto _ : state) {
        for (int lights : {1, 8}) {
            fields[lights]->SetParent(g_core->GetRoot(0));
            g_core->GetRoot(0)->Update(&dc, 0);
            const auto start = std::chrono::steady_clock::now();
            window->Update();
            g_frames[lights].push_back(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            fields[lights]->SetParent(nullptr);
        }
    }
    for (int lights : {1, 8}) fields[lights]->Release();
}

BENCHMARK(BM_LitFrames)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace
}  // namespace Vexa

int main(int argc, char** argv) {
    using namespace Vexa;
    Bench::HeadlessCore core("lighting_bench", {"device"});
    g_core = core.get();
    if (g_core == nullptr) return 1;
    Bench::WriteWhiteMaterial("white.xml");
    return Bench::RunWithRatios(argc, argv, [](const Bench::RatioReporter&) {
        if (g_frames[1].empty() || g_frames[8].empty()) return;
        const double one = Bench::Fastest(g_frames[1]), eight = Bench::Fastest(g_frames[8]);
        std::printf("400 lit spheres at 640x480: %.2f ms per frame under 1 light, %.2f ms under 8 "
                    "(8 lights / 1 light: %.2fx)\n",
                    one * 1e3, eight * 1e3, eight / one);
    });
}
