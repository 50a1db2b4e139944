// The device module, headless at 640x480 on whatever OpenGL the machine has
// (Mesa's software renderer here):
// - frames per second of a 100,000-triangle mesh drawn from vertex buffers
//   in engine memory (kind 1) against GPU buffers (kind 2), which must win;
// - the CPU cost of the frame sequence for 10,000 small nodes (culling, the
//   render queue, a draw call each), and the share of it spent inside the
//   driver, against culling the same tree alone.

#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "core/core.h"
#include "scene/null_node.h"
#include "support/headless_core.h"
#include "support/ratio_reporter.h"
#include "support/window_frames.h"
#include "vexa/camera.h"
#include "vexa/class_ids.h"
#include "vexa/device.h"
#include "vexa/factory_manager.h"
#include "vexa/window.h"

namespace Vexa {
namespace {

constexpr int kGrid = 224;          // 224 x 224 quads: 100,352 triangles
constexpr int kSmallNodes = 10000;

Core* g_core = nullptr;

// A node drawn through a render queue: a mesh from two vertex buffers, or a
// small quad from memory.
class BenchNode final : public CNullNode3D {
public:
    BenchNode(ICore* core, IVertexBuffer* positions, IVertexBuffer* indices) : CNullNode3D(core) {
        IUnknow* queue = nullptr;
        if (core->GetFactoryManager()->Query(&queue, ClassId::RenderQueue, nullptr) == 0)
            m_queue = AdoptAs<IRenderQueue>(queue);
        AssignRef(m_positions, positions);
        AssignRef(m_indices, indices);
    }
    ~BenchNode() override {
        SafeRelease(m_queue);
        SafeRelease(m_positions);
        SafeRelease(m_indices);
    }
    bool Cull(int stamp) override {
        CNullNode3D::Cull(stamp);
        if (m_queue != nullptr) m_queue->Submit(this);
        return true;
    }
    bool Render(int pass) override {
        if (pass != 1) return true;
        I3Device* device = GetCore()->Get3Device();
        if (m_positions != nullptr) {
            device->SetPositionBuffer(m_positions);
            device->DrawIndexedBuffer(4, m_indices);
            return true;
        }
        static const float quad[] = {0, 0, 0, 0.01f, 0, 0, 0.01f, 0.01f, 0, 0, 0.01f, 0};
        device->MatrixMode(5888);
        device->PushMatrix();
        const MatriX4 object = GetObjectTM();
        device->MultMatrix(&object);
        device->VertexArray(3, 0, quad);
        device->DrawArrays(7, 0, 4);
        device->PopMatrix();
        return true;
    }

private:
    IRenderQueue* m_queue = nullptr;
    IVertexBuffer* m_positions = nullptr;
    IVertexBuffer* m_indices = nullptr;
};

// The camera looks at the unit square from far enough that rasterising is
// not all a frame costs: the vertex path the two buffer kinds differ in
// shows.
void LookAtTheUnitSquare() {
    Bench::Aim(g_core->GetCamera(0), Vector3(0.5f, 0.5f, 8.0f), Vector3(0.5f, 0.5f, 0.0f), 0.1f, 10.0f);
}

// The mesh node of a grid over the unit square in buffers of the kind.
BenchNode* MakeMesh(int kind) {
    std::vector<float> positions;
    for (int y = 0; y <= kGrid; ++y)
        for (int x = 0; x <= kGrid; ++x) {
            positions.push_back(float(x) / kGrid);
            positions.push_back(float(y) / kGrid);
            positions.push_back(0.0f);
        }
    std::vector<uint16_t> indices;
    for (int y = 0; y < kGrid; ++y)
        for (int x = 0; x < kGrid; ++x) {
            const uint16_t a = static_cast<uint16_t>(y * (kGrid + 1) + x), b = a + 1,
                           c = static_cast<uint16_t>(a + kGrid + 1), d = c + 1;
            indices.insert(indices.end(), {a, b, d, a, d, c});
        }
    I3Device* device = g_core->Get3Device();
    IVertexBuffer* p = device->CreateVertexBuffer(kind);
    IVertexBuffer* i = device->CreateVertexBuffer(kind);
    p->Init(5126, 3, static_cast<int>(positions.size() / 3), 35044, positions.data());
    i->Init(5123, 3, static_cast<int>(indices.size() / 3), 35044, indices.data());
    auto* node = new BenchNode(g_core, p, i);
    p->Release();
    i->Release();
    return node;
}

// Frame times by buffer kind (1 memory, 2 GPU), wall-clock: the software
// renderer draws on worker threads. The two meshes take turns frame by
// frame, so that a busy machine slows both alike; the fastest frames count.
std::vector<double> g_meshFrames[3];

double Fastest(const std::vector<double>& times) {
    return times.empty() ? 0.0 : *std::min_element(times.begin(), times.end());
}

void BM_MeshFrames(benchmark::State& state) {
    LookAtTheUnitSquare();
    BenchNode* meshes[3] = {nullptr, MakeMesh(1), MakeMesh(2)};
    IWindow* window = g_core->GetWindow();
    for (auto _ : state) {
        for (int kind : {1, 2}) {
            meshes[kind]->SetParent(g_core->GetRoot(0));
            const auto start = std::chrono::steady_clock::now();
            window->Update();
            g_meshFrames[kind].push_back(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            meshes[kind]->SetParent(nullptr);
        }
    }
    meshes[1]->Release();
    meshes[2]->Release();
}

// 10,000 small nodes under one group node.
INode3D* MakeSmallNodes() {
    auto* group = new CNullNode3D(g_core);
    for (int i = 0; i < kSmallNodes; ++i) {
        auto* node = new BenchNode(g_core, nullptr, nullptr);
        const MatriX4 at = TranslationMatrix(float(i % 100) / 100.0f, float(i / 100) / 100.0f, 0.0f);
        node->SetLocalTM(&at);
        node->SetParent(group);
    }
    return group;
}

double g_driverShare = -1.0;

void BM_SmallNodesFrame(benchmark::State& state) {
    LookAtTheUnitSquare();
    INode3D* group = MakeSmallNodes();
    group->SetParent(g_core->GetRoot(0));
    const Bench::FrameTimes times = Bench::RunWindowFrames(state, g_core);
    if (times.driver >= 0 && times.wall > 0) g_driverShare = times.driver / times.wall;
    group->SetParent(nullptr);
    group->Release();
}

// The baseline: culling the same tree (stamps and queue submissions) alone.
void BM_SmallNodesCullOnly(benchmark::State& state) {
    INode3D* group = MakeSmallNodes();
    int stamp = 0;
    for (auto _ : state) benchmark::DoNotOptimize(group->Cull(++stamp));
    group->Release();
}

BENCHMARK(BM_MeshFrames)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_SmallNodesFrame)->Unit(benchmark::kMillisecond)->Apply(&Bench::RepeatForFastest);
BENCHMARK(BM_SmallNodesCullOnly)->Unit(benchmark::kMillisecond)->Apply(&Bench::RepeatForFastest);

}  // namespace
}  // namespace Vexa

int main(int argc, char** argv) {
    using namespace Vexa;
    Bench::HeadlessCore core("device_bench", {"device"});
    g_core = core.get();
    if (g_core == nullptr) return 1;
    const int status = Bench::RunWithRatios(argc, argv, [](const Bench::RatioReporter& r) {
        const double memory = Fastest(g_meshFrames[1]), gpu = Fastest(g_meshFrames[2]);
        if (memory > 0 && gpu > 0)
            std::printf("100k-triangle mesh at 640x480: %.1f fps from memory buffers, %.1f fps from GPU buffers "
                        "(GPU/memory wall-clock frame time %.2fx, goal < 1)\n",
                        1.0 / memory, 1.0 / gpu, gpu / memory);
        const double frame = r.Time("BM_SmallNodesFrame");
        if (frame > 0) {
            std::printf("10,000 small nodes: %.2f ms per frame, %.0f ns per node", frame, frame * 1e6 / kSmallNodes);
            if (g_driverShare >= 0) std::printf(", %.0f%% of it inside the driver", g_driverShare * 100.0);
            std::printf("\n");
        }
        r.PrintRatio("BM_SmallNodesFrame", "BM_SmallNodesCullOnly", " (the whole frame against culling alone)");
    });
    return status;
}
