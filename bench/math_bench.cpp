// The hot math of scene updates and picking: the MatriX4 product and the
// transform of a point, against plain float code doing the same arithmetic
// on raw arrays (the baseline of the same run). The engine rounds once from
// double per result; the ratio shows what that costs. Prints each ratio from
// the fastest of several repetitions (the machine is shared).

#include <benchmark/benchmark.h>

#include "support/ratio_reporter.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "vexa/math.h"

namespace {

constexpr int kCount = 1024;

std::vector<Vexa::MatriX4> MakeMatrices() {
    std::vector<Vexa::MatriX4> matrices(kCount);
    for (int i = 0; i < kCount; ++i) {
        Vexa::Transform t;
        const Vexa::Vector3 euler(0.001f * i, 0.002f * i, 0.003f * i), position(float(i), 1.0f, -2.0f),
            scale(1.0f + 0.001f * i);
        t.SetEulerAngle(&euler);
        t.SetPosition(&position);
        t.SetScale(&scale);
        matrices[i] = t.ToMatrix();
    }
    return matrices;
}

// Column-major float arrays, element (row r, column c) at c*4 + r.
struct PlainMatrix {
    float e[16];
};

void PlainProduct(const PlainMatrix& a, const PlainMatrix& b, PlainMatrix* out) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            out->e[c * 4 + r] = a.e[r] * b.e[c * 4] + a.e[4 + r] * b.e[c * 4 + 1] + a.e[8 + r] * b.e[c * 4 + 2] +
                                a.e[12 + r] * b.e[c * 4 + 3];
}

void PlainTransformCoord(const float p[3], const PlainMatrix& m, float out[3]) {
    const float r = 1.0f / (m.e[3] * p[0] + m.e[7] * p[1] + m.e[11] * p[2] + m.e[15]);
    for (int i = 0; i < 3; ++i) out[i] = (m.e[i] * p[0] + m.e[4 + i] * p[1] + m.e[8 + i] * p[2] + m.e[12 + i]) * r;
}

std::vector<PlainMatrix> AsPlain(const std::vector<Vexa::MatriX4>& matrices) {
    std::vector<PlainMatrix> plain(matrices.size());
    static_assert(sizeof(PlainMatrix) == sizeof(Vexa::MatriX4), "same layout");
    std::copy_n(reinterpret_cast<const PlainMatrix*>(matrices.data()), matrices.size(), plain.data());
    return plain;
}

// Chains parent * local over the array, as a scene update does down a tree.
void PlainMatrixProduct(benchmark::State& state) {
    const std::vector<PlainMatrix> locals = AsPlain(MakeMatrices());
    std::vector<PlainMatrix> worlds(kCount);
    for (auto _ : state) {
        worlds[0] = locals[0];
        for (int i = 1; i < kCount; ++i) PlainProduct(worlds[i / 2], locals[i], &worlds[i]);
        benchmark::DoNotOptimize(worlds.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * (kCount - 1));
}

void EngineMatrixProduct(benchmark::State& state) {
    const std::vector<Vexa::MatriX4> locals = MakeMatrices();
    std::vector<Vexa::MatriX4> worlds(kCount);
    for (auto _ : state) {
        worlds[0] = locals[0];
        for (int i = 1; i < kCount; ++i) worlds[i] = worlds[i / 2] * locals[i];
        benchmark::DoNotOptimize(worlds.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * (kCount - 1));
}

void PlainTransformCoordinate(benchmark::State& state) {
    const std::vector<PlainMatrix> matrices = AsPlain(MakeMatrices());
    std::vector<float> points(3 * kCount, 0.5f), out(3 * kCount);
    for (auto _ : state) {
        for (int i = 0; i < kCount; ++i) PlainTransformCoord(&points[3 * i], matrices[i], &out[3 * i]);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

void EngineTransformCoordinate(benchmark::State& state) {
    const std::vector<Vexa::MatriX4> matrices = MakeMatrices();
    std::vector<Vexa::Vector3> points(kCount, Vexa::Vector3(0.5f)), out(kCount);
    for (auto _ : state) {
        for (int i = 0; i < kCount; ++i) out[i] = Vexa::TransformCoord(points[i], matrices[i]);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

#define VEXA_MATH_BENCH(name) BENCHMARK(name)->Apply(&Vexa::Bench::RepeatForFastest)

VEXA_MATH_BENCH(PlainMatrixProduct);
VEXA_MATH_BENCH(EngineMatrixProduct);
VEXA_MATH_BENCH(PlainTransformCoordinate);
VEXA_MATH_BENCH(EngineTransformCoordinate);

}  // namespace

int main(int argc, char** argv) {
    return Vexa::Bench::RunWithRatios(argc, argv, [](const Vexa::Bench::RatioReporter& r) {
        for (const char* kind : {"MatrixProduct", "TransformCoordinate"}) {
            const double engine = r.Time(std::string("Engine") + kind), plain = r.Time(std::string("Plain") + kind);
            if (engine <= 0 || plain <= 0) continue;
            std::printf("Engine%-20s engine/plain float %.2fx (%.1f ns per operation)\n", kind, engine / plain,
                        engine / (kind[0] == 'M' ? kCount - 1 : kCount));
        }
    });
}
