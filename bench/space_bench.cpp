// The space node's volume queries over 100,000 nodes against a brute-force
// scan of the same world boxes (plain float arrays, the cheapest scan there
// is), for volumes that meet about 1% of the nodes, and the cost of
// following 1% of the nodes moving: a refit of the box tree against
// building it anew, and the node's whole refresh (which reads every node's
// box to find the moved ones) against the same refresh with nothing moved.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "box_tree.h"
#include "scene/bounds/aabb.h"
#include "scene/null_node.h"
#include "space_node.h"
#include "support/ratio_reporter.h"

namespace {

using namespace Vexa;
using Space::Box;

constexpr int kNodes = 100000;
constexpr float kWorld = 100.0f;   // nodes stand in a cube of this side
constexpr float kVolume = 20.5f;   // (20.5 + 1)^3 / 100^3: about 1% of the nodes
constexpr int kVolumes = 64;
constexpr int kMoved = kNodes / 100;

float Next(unsigned* state) {
    *state = *state * 1664525u + 1013904223u;
    return float(*state >> 8) / float(1u << 24);
}

MatriX4 At(float x, float y, float z) {
    MatriX4 m;
    m._14 = x, m._24 = y, m._34 = z;
    return m;
}

// 100,000 plain nodes (unit boxes) scattered below one space node.
struct Scene {
    Scene() {
        space = new Space::CSpaceNode(nullptr);
        unsigned state = 99;
        for (int i = 0; i < kNodes; ++i) {
            auto* node = new CNullNode3D(nullptr);
            node->SetParent(space);
            const MatriX4 at = At(Next(&state) * kWorld, Next(&state) * kWorld, Next(&state) * kWorld);
            node->SetLocalTM(&at);
            nodes.push_back(node);
        }
        space->Refresh();
        for (int i = 0; i < kVolumes; ++i) {
            const float x = Next(&state) * (kWorld - kVolume), y = Next(&state) * (kWorld - kVolume),
                        z = Next(&state) * (kWorld - kVolume);
            const Vector3 min(x, y, z), max(x + kVolume, y + kVolume, z + kVolume);
            const MatriX4 identity;
            volumes.push_back(std::make_unique<CAABB>());
            volumes.back()->Set(&min, &max, &identity);
            Box box;
            box.min[0] = min.x, box.min[1] = min.y, box.min[2] = min.z;
            box.max[0] = max.x, box.max[1] = max.y, box.max[2] = max.z;
            boxes.push_back(box);
        }
        for (int i = 0; i < kNodes; ++i) flat.push_back(space->Tree().ItemBox(i));
    }
    ~Scene() { space->Release(); }

    Space::CSpaceNode* space;
    std::vector<INode3D*> nodes;
    std::vector<std::unique_ptr<CAABB>> volumes;
    std::vector<Box> boxes;  // the same volumes as plain boxes
    std::vector<Box> flat;   // every node's world box
};

Scene& TheScene() {
    static Scene scene;
    return scene;
}

void SpaceQuery(benchmark::State& state) {
    Scene& scene = TheScene();
    NodeList out;
    out.reserve(4096);
    long found = 0, queries = 0;
    for (auto _ : state) {
        for (auto& volume : scene.volumes) {
            out.clear();
            found += scene.space->Query(&out, volume.get(), ISpaceNode::Mode::All);
        }
        queries += kVolumes;
    }
    state.counters["share met"] = double(found) / double(queries) / kNodes;
    state.SetItemsProcessed(queries);
}

// The box tree alone, counting what it meets: the share of a query that is
// the tree's own.
void TreeQuery(benchmark::State& state) {
    Scene& scene = TheScene();
    long found = 0;
    for (auto _ : state)
        for (const Box& volume : scene.boxes) scene.space->Tree().VisitSlots(volume, [&found](int32_t) { ++found; });
    benchmark::DoNotOptimize(found);
}

void ScanQuery(benchmark::State& state) {
    Scene& scene = TheScene();
    std::vector<int32_t> out;
    out.reserve(4096);
    long found = 0, queries = 0;
    for (auto _ : state) {
        for (const Box& volume : scene.boxes) {
            out.clear();
            const Box* boxes = scene.flat.data();
            for (int32_t i = 0; i < kNodes; ++i)
                if (boxes[i].Meets(volume)) out.push_back(i);
            found += static_cast<long>(out.size());
        }
        queries += kVolumes;
    }
    state.counters["share met"] = double(found) / double(queries) / kNodes;
    state.SetItemsProcessed(queries);
}

// What a query costs without an index: a walk of the nodes asking each for
// its world box (the first four volumes only: it is slow).
constexpr int kWalkedVolumes = 4;
void NodeWalkQuery(benchmark::State& state) {
    Scene& scene = TheScene();
    NodeList out;
    CAABB box;
    for (auto _ : state) {
        for (int v = 0; v < kWalkedVolumes; ++v) {
            out.clear();
            const Box& volume = scene.boxes[static_cast<std::size_t>(v)];
            for (INode3D* node : *scene.space->GetChildren()) {
                node->GetAABB(&box, 0);
                const Vector3 min = box.GetMinAfterTM(), max = box.GetMaxAfterTM();
                Box world;
                world.min[0] = min.x, world.min[1] = min.y, world.min[2] = min.z;
                world.max[0] = max.x, world.max[1] = max.y, world.max[2] = max.z;
                if (world.Meets(volume)) out.push_back(node);
            }
        }
    }
}

// 1% of the boxes moved by up to one unit, then the tree follows.
void TreeRefit(benchmark::State& state) {
    Scene& scene = TheScene();
    Space::BoxTree tree;
    tree.Build(scene.flat);
    unsigned seed = 5;
    int recomputed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::pair<int, Box>> moves;
        for (int m = 0; m < kMoved; ++m) {
            const int item = static_cast<int>(Next(&seed) * (kNodes - 1));
            Box box = tree.ItemBox(item);
            const float d = Next(&seed) - 0.5f;
            for (int a = 0; a < 3; ++a) box.min[a] += d, box.max[a] += d;
            moves.push_back({item, box});
        }
        state.ResumeTiming();
        for (const auto& [item, box] : moves) tree.Move(item, box);
        recomputed = tree.Refit();
    }
    state.counters["bounds recomputed"] = recomputed;
}

void TreeBuild(benchmark::State& state) {
    Scene& scene = TheScene();
    Space::BoxTree tree;
    for (auto _ : state) {
        tree.Build(scene.flat);
        benchmark::DoNotOptimize(tree.Size());
    }
}

void NodeRefreshMoved(benchmark::State& state) {
    Scene& scene = TheScene();
    unsigned seed = 8;
    for (auto _ : state) {
        state.PauseTiming();
        for (int m = 0; m < kMoved; ++m) {
            const MatriX4 at = At(Next(&seed) * kWorld, Next(&seed) * kWorld, Next(&seed) * kWorld);
            scene.nodes[static_cast<std::size_t>(Next(&seed) * (kNodes - 1))]->SetLocalTM(&at);
        }
        state.ResumeTiming();
        scene.space->Refresh();
    }
    state.counters["rebuilds"] = scene.space->Rebuilds();
}

void NodeRefreshStill(benchmark::State& state) {
    Scene& scene = TheScene();
    scene.space->Refresh();
    for (auto _ : state) scene.space->Refresh();
}

BENCHMARK(SpaceQuery)->Apply(&Bench::RepeatForFastest);
BENCHMARK(TreeQuery)->Apply(&Bench::RepeatForFastest);
BENCHMARK(ScanQuery)->Apply(&Bench::RepeatForFastest);
BENCHMARK(NodeWalkQuery)->Apply(&Bench::RepeatForFastest);
BENCHMARK(TreeRefit)->Apply(&Bench::RepeatForFastest);
BENCHMARK(TreeBuild)->Apply(&Bench::RepeatForFastest);
BENCHMARK(NodeRefreshMoved)->Apply(&Bench::RepeatForFastest);
BENCHMARK(NodeRefreshStill)->Apply(&Bench::RepeatForFastest);

}  // namespace

int main(int argc, char** argv) {
    return Vexa::Bench::RunWithRatios(argc, argv, [](const Vexa::Bench::RatioReporter& r) {
        const double query = r.Time("SpaceQuery"), scan = r.Time("ScanQuery");
        if (query > 0 && scan > 0)
            std::printf("queries/s: space node %.0f, brute-force scan %.0f: %.1fx faster (target 50x)\n",
                        kVolumes / query * 1e9, kVolumes / scan * 1e9, scan / query);
        const double walk = r.Time("NodeWalkQuery") / kWalkedVolumes;
        if (query > 0 && walk > 0)
            std::printf("against a walk of the nodes asking each for its box: %.1fx faster\n", walk / (query / kVolumes));
        r.PrintRatio("TreeRefit", "TreeBuild", " (refit after 1% moved, against building the tree anew)");
        r.PrintRatio("NodeRefreshMoved", "NodeRefreshStill", " (refresh after 1% moved, against one with none moved)");
    });
}
