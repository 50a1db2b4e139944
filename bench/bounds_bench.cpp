// The box tests that culling and picking run per node: IntersectAABB and
// ContainsPoint of CAABB (oriented, plane based) and CFastAABB (world
// bounds), in ns per test, against a plain world-aligned min/max test over
// float arrays measured in the same run. The boxes are turned and scattered
// so that about half of the pairs overlap and the plane tests run to their
// end as often as a culling pass would.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "scene/bounds/aabb.h"
#include "scene/bounds/fast_aabb.h"
#include "support/ratio_reporter.h"
#include "vexa/math.h"

namespace {

using namespace Vexa;

// Each benchmark runs kCount tests per iteration, and main divides the per-iteration time by
// kCount to print nanoseconds per test.
constexpr int kCount = 1024;

// A fixed sequence, so every run measures the same boxes.
float Next(unsigned* state) {
    *state = *state * 1664525u + 1013904223u;
    // The shift keeps the top 24 bits of the state, which a float holds exactly, so dividing by
    // 2^24 gives a value in [0, 1); for example, the largest value is (2^24 - 1) / 2^24.
    return float(*state >> 8) / float(1u << 24);
}

MatriX4 Placement(unsigned* state) {
    Transform t;
    // Each Euler angle falls in [0, 3) and each position coordinate in [0, 4), so the turned boxes
    // are spread over a region only a little larger than themselves.
    const Vector3 euler(Next(state) * 3.0f, Next(state) * 3.0f, Next(state) * 3.0f);
    const Vector3 position(Next(state) * 4.0f, Next(state) * 4.0f, Next(state) * 4.0f);
    t.SetEulerAngle(&euler);
    t.SetPosition(&position);
    return t.ToMatrix();
}

template <class Box>
std::vector<std::unique_ptr<Box>> MakeBoxes() {
    std::vector<std::unique_ptr<Box>> boxes;
    // Every call restarts from the same seed, so box i has the same placement in MakeBoxes<CAABB>,
    // MakeBoxes<CFastAABB> and PlainBoxes, and all three sides test identical boxes.
    unsigned state = 12345;
    // Each box starts as a cube of side 2 around the origin before its placement is applied.
    const Vector3 min(-1, -1, -1), max(1, 1, 1);
    for (int i = 0; i < kCount; ++i) {
        const MatriX4 tm = Placement(&state);
        auto box = std::make_unique<Box>();
        box->Set(&min, &max, &tm);
        boxes.push_back(std::move(box));
    }
    return boxes;
}

std::vector<Vector3> MakePoints() {
    std::vector<Vector3> points;
    // The points use a separate seed from the boxes, and each coordinate maps to [-0.5, 4.5),
    // which reaches a little past the [0, 4) spread of the box centres.
    unsigned state = 777;
    for (int i = 0; i < kCount; ++i) {
        const float x = Next(&state), y = Next(&state), z = Next(&state);
        points.emplace_back(x * 5.0f - 0.5f, y * 5.0f - 0.5f, z * 5.0f - 0.5f);
    }
    return points;
}

// The partner of box i: a fixed, scattered pairing.
int Partner(int i) { return (i * 7 + 3) % kCount; }

// The plain side keeps only the world-aligned extents per axis, so a test is six float comparisons
// with no planes or transforms.
struct PlainBox {
    float min[3], max[3];
};

std::vector<PlainBox> PlainBoxes() {
    std::vector<PlainBox> plain;
    for (const auto& box : MakeBoxes<CAABB>()) {
        // The extents come from the CAABB boxes after their transforms, so the baseline measures
        // the same placements the engine tests do.
        const Vector3 lo = box->GetMinAfterTM(), hi = box->GetMaxAfterTM();
        plain.push_back({{lo.x, lo.y, lo.z}, {hi.x, hi.y, hi.z}});
    }
    return plain;
}

void PlainOverlap(benchmark::State& state) {
    const std::vector<PlainBox> boxes = PlainBoxes();
    for (auto _ : state) {
        int hits = 0;
        for (int i = 0; i < kCount; ++i) {
            const PlainBox &a = boxes[i], &b = boxes[Partner(i)];
            // Each axis must overlap for a hit, and && stops at the first separated axis; the bool
            // adds 0 or 1 to hits.
            hits += a.min[0] <= b.max[0] && b.min[0] <= a.max[0] && a.min[1] <= b.max[1] && b.min[1] <= a.max[1] &&
                    a.min[2] <= b.max[2] && b.min[2] <= a.max[2];
        }
        // Keeping hits live stops the compiler from dropping the loop.
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

void PlainContains(benchmark::State& state) {
    const std::vector<PlainBox> boxes = PlainBoxes();
    const std::vector<Vector3> points = MakePoints();
    for (auto _ : state) {
        int hits = 0;
        for (int i = 0; i < kCount; ++i) {
            const PlainBox& a = boxes[i];
            const Vector3& p = points[i];
            hits += a.min[0] <= p.x && p.x <= a.max[0] && a.min[1] <= p.y && p.y <= a.max[1] && a.min[2] <= p.z &&
                    p.z <= a.max[2];
        }
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

// Through the interface, as nodes and the device module call it.
template <class Box>
void IntersectAABB(benchmark::State& state) {
    // The unique_ptr vector owns the boxes, while list holds raw interface pointers for the
    // virtual calls, so the boxes must outlive the loop.
    const auto boxes = MakeBoxes<Box>();
    std::vector<IAABB*> list;
    for (const auto& box : boxes) list.push_back(box.get());
    int hits = 0;
    for (auto _ : state) {
        hits = 0;
        // Box i is tested against box Partner(i), for example box 0 against box 3 and box 1
        // against box 10.
        for (int i = 0; i < kCount; ++i) hits += list[i]->IntersectAABB(list[Partner(i)]);
        benchmark::DoNotOptimize(hits);
    }
    // hits is reset every iteration, so the share comes from the last one; 512 hits of 1024 would
    // give 0.5.
    state.counters["hit share"] = double(hits) / kCount;
    state.SetItemsProcessed(state.iterations() * kCount);
}

template <class Box>
void ContainsPoint(benchmark::State& state) {
    const auto boxes = MakeBoxes<Box>();
    std::vector<IAABB*> list;
    for (const auto& box : boxes) list.push_back(box.get());
    const std::vector<Vector3> points = MakePoints();
    int hits = 0;
    for (auto _ : state) {
        hits = 0;
        // Box i is paired with point i, both generated in the same order every run.
        for (int i = 0; i < kCount; ++i) hits += list[i]->ContainsPoint(&points[i]);
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hit share"] = double(hits) / kCount;
    state.SetItemsProcessed(state.iterations() * kCount);
}

// This is used as the "min" statistic, so the fastest of the five repetitions is reported.
double Fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

#define VEXA_BOUNDS_BENCH(...) \
    BENCHMARK(__VA_ARGS__)->Repetitions(5)->ComputeStatistics("min", &Fastest)->ReportAggregatesOnly(true)

VEXA_BOUNDS_BENCH(PlainOverlap);
VEXA_BOUNDS_BENCH(IntersectAABB<CAABB>)->Name("AABBIntersectAABB");
VEXA_BOUNDS_BENCH(IntersectAABB<CFastAABB>)->Name("FastAABBIntersectAABB");
VEXA_BOUNDS_BENCH(PlainContains);
VEXA_BOUNDS_BENCH(ContainsPoint<CAABB>)->Name("AABBContainsPoint");
VEXA_BOUNDS_BENCH(ContainsPoint<CFastAABB>)->Name("FastAABBContainsPoint");

}  // namespace

int main(int argc, char** argv) {
    return Vexa::Bench::RunWithRatios(argc, argv, [](const Vexa::Bench::RatioReporter& r) {
        const struct {
            const char* name;
            const char* baseline;
        } rows[] = {
            {"AABBIntersectAABB", "PlainOverlap"},
            {"FastAABBIntersectAABB", "PlainOverlap"},
            {"AABBContainsPoint", "PlainContains"},
            {"FastAABBContainsPoint", "PlainContains"},
        };
        for (const auto& row : rows) {
            // If a row's time or its baseline is zero or missing, that row is skipped rather than
            // printing a ratio of nothing.
            const double time = r.Time(row.name) / kCount, base = r.Time(row.baseline) / kCount;
            if (time <= 0 || base <= 0) continue;
            std::printf("%-22s %7.2f ns per test, %6.2fx %s (%.2f ns)\n", row.name, time, time / base, row.baseline,
                        base);
        }
    });
}
