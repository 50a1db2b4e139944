// The node tree's per-frame and persistence costs on a 100,000-node tree
// (fan-out 8), each printed as a ratio to a baseline measured in the same
// run:
// - Update with every node dirty, nodes created in traversal order and in
//   shuffled order, against a flat-array loop computing the same world
//   matrices in topological order; the shuffled tree again with a change
//   of shape before every Update (no layout: the walk along the child
//   lists); Update with nothing dirty (it still visits every child) against
//   the all-dirty Update;
// - Cull and CollectVisible per node;
// - Save and Load of a tree of depth 12 against writing and reading the same
//   byte count raw.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <random>
#include <vector>

#include "core/core.h"
#include "io/file.h"
#include "scene/bounds/aabb.h"
#include "scene/null_node.h"
#include "support/ratio_reporter.h"

namespace {

using namespace Vexa;

constexpr int kNodes = 100000;
constexpr int kFanOut = 8;

MatriX4 SmallMove(int i) {
    MatriX4 m;
    m._14 = 0.001f * static_cast<float>(i % 7);
    m._24 = 0.002f * static_cast<float>(i % 5);
    return m;
}

// A tree of kNodes nodes, node i under node (i - 1) / fanOut; the nodes are
// allocated in traversal order or in a shuffled order.
struct Tree {
    Tree(bool shuffled, int fanOut = kFanOut) {
        std::vector<int> order(kNodes);
        std::iota(order.begin(), order.end(), 0);
        if (shuffled) std::shuffle(order.begin(), order.end(), std::mt19937(7));
        nodes.resize(kNodes);
        for (int i : order) nodes[i] = new CNullNode3D(nullptr);
        for (int i = 0; i < kNodes; ++i) {
            const MatriX4 m = SmallMove(i);
            nodes[i]->SetLocalTM(&m);
            if (i > 0) nodes[i]->SetParent(nodes[(i - 1) / fanOut]);
        }
    }
    ~Tree() { nodes[0]->Release(); }
    INode3D* Root() const { return nodes[0]; }
    std::vector<INode3D*> nodes;
};

void UpdateAllDirty(benchmark::State& state, bool shuffled) {
    Tree tree(shuffled);
    DC_CONTEXT dc;
    for (auto _ : state) benchmark::DoNotOptimize(tree.Root()->Update(&dc, 255));
    state.SetItemsProcessed(state.iterations() * kNodes);
}
void BM_UpdateAllDirty(benchmark::State& state) { UpdateAllDirty(state, false); }
void BM_UpdateAllDirtyShuffled(benchmark::State& state) { UpdateAllDirty(state, true); }
BENCHMARK(BM_UpdateAllDirty)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdateAllDirtyShuffled)->Unit(benchmark::kMillisecond);

// A tree whose shape changes before every Update (a leaf moves to another
// parent): every walk goes along the child lists, as no layout waits for a
// shape that keeps changing.
void BM_UpdateAllDirtyShapeChanging(benchmark::State& state) {
    Tree tree(true);
    DC_CONTEXT dc;
    int moved = 0;
    for (auto _ : state) {
        tree.nodes[kNodes - 1]->SetParent(tree.nodes[1 + moved++ % 7]);
        benchmark::DoNotOptimize(tree.Root()->Update(&dc, 255));
    }
    state.SetItemsProcessed(state.iterations() * kNodes);
}
BENCHMARK(BM_UpdateAllDirtyShapeChanging)->Unit(benchmark::kMillisecond);

void BM_UpdateClean(benchmark::State& state) {
    Tree tree(false);
    DC_CONTEXT dc;
    tree.Root()->Update(&dc, 0);
    for (auto _ : state) benchmark::DoNotOptimize(tree.Root()->Update(&dc, 0));
    state.SetItemsProcessed(state.iterations() * kNodes);
}
BENCHMARK(BM_UpdateClean)->Unit(benchmark::kMillisecond);

// The same world matrices from flat arrays in topological order.
void BM_FlatWorldMatrices(benchmark::State& state) {
    std::vector<MatriX4> local(kNodes), world(kNodes);
    std::vector<int> parent(kNodes);
    for (int i = 0; i < kNodes; ++i) {
        local[i] = SmallMove(i);
        parent[i] = i > 0 ? (i - 1) / kFanOut : -1;
    }
    for (auto _ : state) {
        world[0] = local[0];
        for (int i = 1; i < kNodes; ++i) world[i] = world[parent[i]] * local[i];
        benchmark::DoNotOptimize(world.data());
    }
    state.SetItemsProcessed(state.iterations() * kNodes);
}
BENCHMARK(BM_FlatWorldMatrices)->Unit(benchmark::kMillisecond);

void BM_Cull(benchmark::State& state) {
    Tree tree(false);
    int stamp = 0;
    for (auto _ : state) benchmark::DoNotOptimize(tree.Root()->Cull(++stamp));
    state.SetItemsProcessed(state.iterations() * kNodes);
}
BENCHMARK(BM_Cull)->Unit(benchmark::kMillisecond);

void BM_CollectVisible(benchmark::State& state) {
    Tree tree(false);
    DC_CONTEXT dc;
    tree.Root()->Update(&dc, 255);
    const Vector3 min(-1, -1, -1), max(1, 1, 1);
    const MatriX4 identity;
    CAABB volume(&min, &max, &identity);
    NodeList found;
    found.reserve(kNodes);
    // A first query, as every frame but the first finds the tree laid out.
    tree.Root()->CollectVisible(&found, &volume, 1, nullptr);
    for (auto _ : state) {
        found.clear();
        benchmark::DoNotOptimize(tree.Root()->CollectVisible(&found, &volume, 1, nullptr));
    }
    state.SetItemsProcessed(state.iterations() * kNodes);
}
BENCHMARK(BM_CollectVisible)->Unit(benchmark::kMillisecond);

// Save and load of a tree of depth 12 (fan-out 3 reaches it within 100,000 nodes).
constexpr const char* kTreePath = "node_tree_bench.bin";
int64_t g_treeBytes = 0;

void BM_SaveTree(benchmark::State& state) {
    Tree tree(false, 3);
    for (auto _ : state) {
        cFile file;
        file.Open(kTreePath, cFile::Mode::Create);
        tree.Root()->Save(&file);
        g_treeBytes = file.Length();
        file.Close();
    }
    state.SetBytesProcessed(state.iterations() * g_treeBytes);
}
BENCHMARK(BM_SaveTree)->Unit(benchmark::kMillisecond);

// Loading makes the children through a core's node factory.
Core* g_core = nullptr;

void BM_LoadTree(benchmark::State& state) {
    for (auto _ : state) {
        cFile file;
        file.Open(kTreePath, cFile::Mode::Read);
        INode3D* root = new CNullNode3D(g_core);
        benchmark::DoNotOptimize(root->Load(&file));
        root->Release();
    }
    state.SetBytesProcessed(state.iterations() * g_treeBytes);
}
BENCHMARK(BM_LoadTree)->Unit(benchmark::kMillisecond);

void BM_RawWrite(benchmark::State& state) {
    std::vector<char> bytes(static_cast<std::size_t>(std::max<int64_t>(g_treeBytes, 1)), 'x');
    for (auto _ : state) {
        std::FILE* f = std::fopen(kTreePath, "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_RawWrite)->Unit(benchmark::kMillisecond);

void BM_RawRead(benchmark::State& state) {
    std::vector<char> bytes(static_cast<std::size_t>(std::max<int64_t>(g_treeBytes, 1)));
    for (auto _ : state) {
        std::FILE* f = std::fopen(kTreePath, "rb");
        benchmark::DoNotOptimize(std::fread(bytes.data(), 1, bytes.size(), f));
        std::fclose(f);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_RawRead)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    g_core = new Core();  // in the current folder, which holds no module list
    const int status = Vexa::Bench::RunWithRatios(argc, argv, [](const Vexa::Bench::RatioReporter& r) {
        r.PrintRatio("BM_UpdateAllDirty", "BM_FlatWorldMatrices", " (goal <= 2x)");
        r.PrintRatio("BM_UpdateAllDirtyShuffled", "BM_FlatWorldMatrices", " (goal <= 2x)");
        r.PrintRatio("BM_UpdateAllDirtyShapeChanging", "BM_FlatWorldMatrices", " (shuffled, a new shape every time)");
        r.PrintRatio("BM_UpdateClean", "BM_UpdateAllDirty", " (goal <= 0.5x)");
        const double cull = r.Time("BM_Cull"), collect = r.Time("BM_CollectVisible");
        if (cull > 0) std::printf("Cull: %.1f ns per node (goal <= 10)\n", cull * 1e6 / kNodes);
        if (collect > 0) std::printf("CollectVisible: %.1f ns per node (goal <= 10)\n", collect * 1e6 / kNodes);
        r.PrintRatio("BM_SaveTree", "BM_RawWrite");
        r.PrintRatio("BM_LoadTree", "BM_RawRead");
    });
    delete g_core;
    std::remove(kTreePath);
    return status;
}
