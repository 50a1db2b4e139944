// Water frames, headless at 640x480 on whatever OpenGL the machine has: a
// small scene (ground, a few balls, a sky wall) drawn with a reflecting lake
// of 64 x 64 cells against the same scene without it, wall-clock (the
// software renderer draws on worker threads). The lake's frame holds its
// reflection pass (the scene culled and drawn again, mirrored) and the copy
// of the scene behind the water. Both scenes take turns frame by frame so
// that a busy machine slows them alike; the fastest frames count.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <vector>

#include "effects/water_node.h"
#include "geometry/mesh.h"
#include "geometry/mesh_shapes.h"
#include "geometry/terrain.h"
#include "scene/mesh_node.h"
#include "scene/null_node.h"
#include "support/headless_core.h"
#include "support/ratio_reporter.h"
#include "vexa/camera.h"
#include "vexa/device.h"
#include "vexa/window.h"

namespace Vexa {
namespace {

Core* g_core = nullptr;
std::vector<double> g_frames[2];  // without water, with water

void AddMesh(INode3D* parent, CMesh* mesh, const Vector3& at) {
    auto* node = new CMeshNode(g_core);
    node->SetMesh(mesh);
    mesh->Release();
    const MatriX4 place = TranslationMatrix(at.x, at.y, at.z);
    node->SetLocalTM(&place);
    node->SetParent(parent);
}

INode3D* MakeScene() {
    auto* group = new CNullNode3D(g_core);
    CMesh* ground = new CMesh();
    MeshShapes::Box(ground, Vector3(40, 0.2f, 40), "white.xml");
    AddMesh(group, ground, Vector3(0, -1, 0));
    CMesh* sky = new CMesh();
    MeshShapes::Box(sky, Vector3(120, 60, 1), "white.xml");
    AddMesh(group, sky, Vector3(0, 0, -40));
    for (int i = 0; i < 8; ++i) {
        CMesh* ball = new CMesh();
        MeshShapes::Sphere(ball, 1.0f, 24, 12, "white.xml");
        AddMesh(group, ball, Vector3(float(i * 3 - 10), 1.5f, -float(i % 3) * 4 - 4));
    }
    return group;
}

CWaterNode* MakeLake() {
    auto* water = new CWaterNode(g_core);
    const LTerrain record = LTerrain::Flat("lake", 66, 1, 0.0f);
    auto* surface = new CTerrain();
    surface->Set(&record);
    IMaterial* material = g_core->Get3Device()->LoadMaterial("white.xml");
    water->SetMaterial(material);
    SafeRelease(material);
    water->SetSurface(surface);
    surface->Release();
    // 64 x 64 cells over 40 x 40, turned so that its z axis points up.
    const float cell = 40.0f / 64.0f;
    const MatriX4 place(Vector4(cell, 0, 0, 0), Vector4(0, 0, -cell, 0), Vector4(0, 1, 0, 0), Vector4(-20, 0, 20, 1));
    water->SetLocalTM(&place);
    water->SetFlag(CWaterNode::kReflection, true);
    return water;
}

void BM_WaterFrames(benchmark::State& state) {
    Bench::Aim(g_core->GetCamera(0), Vector3(0, 6, 18), Vector3(0, 0, -6), 1.0f, 100.0f);
    INode3D* scene = MakeScene();
    scene->SetParent(g_core->GetRoot(0));
    CWaterNode* lake = MakeLake();
    IWindow* window = g_core->GetWindow();
    DC_CONTEXT dc;
    for (auto _ : state) {
        for (int withWater : {0, 1}) {
            if (withWater != 0) lake->SetParent(g_core->GetRoot(0));
            g_core->GetRoot(0)->Update(&dc, 0);
            const auto start = std::chrono::steady_clock::now();
            window->Update();
            g_frames[withWater].push_back(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            if (withWater != 0) lake->SetParent(nullptr);
        }
    }
    lake->Release();
    scene->SetParent(nullptr);
    scene->Release();
}

BENCHMARK(BM_WaterFrames)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace
}  // namespace Vexa

int main(int argc, char** argv) {
    using namespace Vexa;
    Bench::HeadlessCore core("water_bench", {"xml", "package", "resources", "device"});
    g_core = core.get();
    if (g_core == nullptr) return 1;
    Bench::WriteWhiteMaterial("white.xml");
    return Bench::RunWithRatios(argc, argv, [](const Bench::RatioReporter&) {
        if (g_frames[0].empty() || g_frames[1].empty()) return;
        const double dry = Bench::Fastest(g_frames[0]), wet = Bench::Fastest(g_frames[1]);
        std::printf("a scene of 10 meshes at 640x480: %.2f ms per frame without water, %.2f ms with a reflecting "
                    "lake of 64 x 64 cells (with water / without: %.2fx)\n",
                    dry * 1e3, wet * 1e3, wet / dry);
    });
}
