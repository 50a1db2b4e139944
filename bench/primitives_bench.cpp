// The engine's own shapes drawn headless at 640x480: 10,000 primitives of
// mixed kinds (gridded cubes, outlined spheres and cylinders, planes) in one
// frame. The engine's own CPU time per frame is the same cull and the same
// three passes of Render against a device that does nothing; the driver's is
// the rest of the real frame. The engine's share should stay under a tenth.
// The device module's own count of the time inside its draw calls is
// printed beside it (it leaves out state changes, which the driver also
// works in).

#include <benchmark/benchmark.h>

#include <cstdio>

#include "core/core.h"
#include "scene/cube_node.h"
#include "scene/cylinder_node.h"
#include "scene/null_node.h"
#include "scene/plane_node.h"
#include "scene/sphere_node.h"
#include "support/headless_core.h"
#include "support/null_device.h"
#include "support/ratio_reporter.h"
#include "support/window_frames.h"
#include "vexa/window.h"

namespace Vexa {
namespace {

constexpr int kPrimitives = 10000;
constexpr int kRow = 100;

Core* g_core = nullptr;

// The real core in everything but its device, which draws nothing.
class EngineOnlyCore final : public ICore {
public:
    explicit EngineOnlyCore(ICore* core) : m_core(core) {}
    ~EngineOnlyCore() override { m_device->Release(); }
    IWindow* GetWindow() override { return m_core->GetWindow(); }
    I3Device* Get3Device() override { return m_device; }
    IFactoryManager* GetFactoryManager() override { return m_core->GetFactoryManager(); }
    INode3D* GetRoot(int index) override { return m_core->GetRoot(index); }
    ICamera* GetCamera(int index) override { return m_core->GetCamera(index); }
    bool SetCamera(ICamera* camera, int index) override { return m_core->SetCamera(camera, index); }
    IAABB* GetFrustum(int index) override { return m_core->GetFrustum(index); }
    bool SetFrustum(IAABB* frustum, int index) override { return m_core->SetFrustum(frustum, index); }
    double ReservedValue(int value) override { return m_core->ReservedValue(value); }
    bool ReservedCheck(int a, int b) override { return m_core->ReservedCheck(a, b); }
    IResourceManager* GetResourceManager() override { return m_core->GetResourceManager(); }
    int SetResourceManager(IResourceManager* manager) override { return m_core->SetResourceManager(manager); }
    void HoldObject(IUnknow* object) override { m_core->HoldObject(object); }
    void AddFrustumHook(ICoreOnUpdateFrustum* hook) override { m_core->AddFrustumHook(hook); }
    void SetWindow(IWindow* window) override { m_core->SetWindow(window); }

private:
    ICore* m_core;
    Bench::NullDevice* m_device = new Bench::NullDevice();
};

// Ten thousand small shapes on a 100 x 100 grid over the unit square, the
// four kinds taking turns.
INode3D* MakePrimitives(ICore* core) {
    auto* group = new CNullNode3D(core);
    for (int i = 0; i < kPrimitives; ++i) {
        INode3D* node = nullptr;
        switch (i % 4) {
        case 0: {
            auto* cube = new CubeNode(core);
            const int counts[3] = {2, 2, 2};
            cube->SetSegments(counts);
            node = cube;
            break;
        }
        case 1: {
            auto* sphere = new CSphereNode(core);
            sphere->SetSegments(8);
            node = sphere;
            break;
        }
        case 2: {
            auto* cylinder = new CylinderNode(core);
            cylinder->SetSegments(12);
            node = cylinder;
            break;
        }
        default:
            node = new CPlaneNode(core);
            break;
        }
        MatriX4 at = TranslationMatrix(float(i % kRow) / kRow, float(i / kRow) / kRow, 0.0f);
        at._11 = at._22 = at._33 = 0.004f;
        node->SetLocalTM(&at);
        node->SetParent(group);
    }
    DC_CONTEXT dc{};
    group->Update(&dc, 0);
    return group;
}

void LookAtTheGrid() {
    Bench::Aim(g_core->GetCamera(0), Vector3(0.5f, 0.5f, 1.5f), Vector3(0.5f, 0.5f, 0.0f), 0.1f, 10.0f);
}

// Per frame, in seconds, from the fastest repetition: the whole frame and
// the part of it spent inside the driver.
double g_frame = 0.0;
double g_driver = -1.0;

void BM_PrimitivesFrame(benchmark::State& state) {
    LookAtTheGrid();
    INode3D* group = MakePrimitives(g_core);
    group->SetParent(g_core->GetRoot(0));
    const Bench::FrameTimes times = Bench::RunWindowFrames(state, g_core);
    const double frames = double(state.iterations());
    if (frames > 0 && (g_frame == 0.0 || times.wall / frames < g_frame)) {
        g_frame = times.wall / frames;
        g_driver = times.driver >= 0 ? times.driver / frames : -1.0;
    }
    group->SetParent(nullptr);
    group->Release();
}

// The engine's part of the same frame: the cull pass (frustum tests and
// queue submissions) and the three passes of Render over the same nodes,
// each device call answered by a device that does nothing.
void BM_PrimitivesEngineOnly(benchmark::State& state) {
    LookAtTheGrid();
    EngineOnlyCore core(g_core);
    INode3D* group = MakePrimitives(&core);
    const NodeList nodes = *group->GetChildren();
    int stamp = 0;
    for (auto _ : state) {
        group->Cull(++stamp);
        for (int pass : {1, 4, 8})
            for (INode3D* node : nodes) node->Render(pass);
    }
    group->Release();
}

BENCHMARK(BM_PrimitivesFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(&Bench::RepeatForFastest);
BENCHMARK(BM_PrimitivesEngineOnly)->Unit(benchmark::kMillisecond)->Apply(&Bench::RepeatForFastest);

}  // namespace
}  // namespace Vexa

int main(int argc, char** argv) {
    using namespace Vexa;
    Bench::HeadlessCore core("primitives_bench", {"package", "device"});
    g_core = core.get();
    if (g_core == nullptr) return 1;
    return Bench::RunWithRatios(argc, argv, [](const Bench::RatioReporter& r) {
        const double engine = r.Time("BM_PrimitivesEngineOnly") * 1e-3;  // reported in ms
        if (g_frame > 0 && engine > 0) {
            std::printf("10,000 mixed primitives: %.2f ms per frame; the engine's own CPU time %.2f ms, the driver's "
                        "%.2f ms; engine share %.1f%% (goal < 10%%)",
                        g_frame * 1e3, engine * 1e3, (g_frame - engine) * 1e3, engine / g_frame * 100.0);
            if (g_driver >= 0) std::printf("; the device counts %.2f ms inside its draw calls", g_driver * 1e3);
            std::printf("\n");
        }
        r.PrintRatio("BM_PrimitivesFrame", "BM_PrimitivesEngineOnly", " (the whole frame against the engine's part)");
    });
}
