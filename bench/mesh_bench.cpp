// Mesh data on a 60,000-vertex mesh (a flat-shaded torus: 20,000 faces,
// every face with vertices of its own, as exported meshes often are):
// loading its file against reading the same bytes raw (target: within 3x),
// the indexed save of the whole mesh against the save of its half (the
// tables are built with a hash: twice the mesh should take about twice the
// time), and static cooking against a plain copy of the arrays it fills
// buffers from. Prints each ratio to its baseline of the same run.

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>
#include <vector>

#include "../tests/doubles/stream_device.h"
#include "geometry/mesh.h"
#include "geometry/mesh_shapes.h"
#include "geometry/mesh_stream_cookor.h"
#include "io/file.h"
#include "io/null_file.h"
#include "support/ratio_reporter.h"

namespace {

using namespace Vexa;

const char* const kPath = "mesh_bench.mesh";

// 100 x 100 quads, two faces each, three vertices per face: 60,000 vertices.
CMesh* g_mesh = nullptr;
// The same torus with half the rings: 30,000 vertices.
CMesh* g_half = nullptr;

void MakeInput() {
    g_mesh = new CMesh();
    g_half = new CMesh();
    MeshShapes::Torus(g_mesh, 2, 0.5f, 100, 100, true, "m");
    MeshShapes::Torus(g_half, 2, 0.5f, 50, 100, true, "m");
    cFile file;
    file.Open(kPath, cFile::Mode::Truncate);
    g_mesh->Save(&file);
    file.Close();
}

// The file's bytes into new memory, as a loader must put them somewhere.
void RawRead(benchmark::State& state) {
    for (auto _ : state) {
        FILE* in = std::fopen(kPath, "rb");
        std::fseek(in, 0, SEEK_END);
        std::vector<char> bytes(size_t(std::ftell(in)));
        std::fseek(in, 0, SEEK_SET);
        benchmark::DoNotOptimize(std::fread(bytes.data(), 1, bytes.size(), in));
        std::fclose(in);
    }
}

void MeshLoad(benchmark::State& state) {
    for (auto _ : state) {
        cFile file;
        file.Open(kPath, cFile::Mode::Read);
        CMesh* mesh = new CMesh();
        benchmark::DoNotOptimize(mesh->Load(&file));
        mesh->Release();
    }
}

void Save(benchmark::State& state, CMesh* mesh) {
    for (auto _ : state) {
        CNullFile file("");
        benchmark::DoNotOptimize(mesh->Save(&file));
    }
}
void SaveIndexedHalf(benchmark::State& state) { Save(state, g_half); }
void SaveIndexed(benchmark::State& state) { Save(state, g_mesh); }

// What static cooking copies, copied plainly.
void CopyArrays(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<Vector3> positions(g_mesh->positions), normals(g_mesh->normals);
        std::vector<Vector2> uvs(g_mesh->texCoords[0]);
        std::vector<MeshFace> faces(g_mesh->faces);
        benchmark::DoNotOptimize(positions.data());
        benchmark::DoNotOptimize(normals.data());
        benchmark::DoNotOptimize(uvs.data());
        benchmark::DoNotOptimize(faces.data());
    }
}

void CookStatic(benchmark::State& state) {
    auto* device = new TestKit::StreamDevice();
    auto* factories = new TestKit::GeometryFactory();
    TestKit::StreamCore core;
    core.device = device;
    core.factories = factories;
    device->Know("m");
    CMeshStream* streams[CMeshStreamCookor::kMaxStreams];
    for (auto _ : state) {
        device->made.clear();
        CMeshStreamCookor cooker(&core);
        const int made = cooker.CookStatic(streams, CMeshStreamCookor::kMaxStreams, g_mesh, BufferUsage::DynamicDraw);
        for (int i = 0; i < made; ++i) streams[i]->Release();
    }
    factories->Release();
    device->Release();
}

BENCHMARK(RawRead)->Unit(benchmark::kMicrosecond)->Apply(&Vexa::Bench::RepeatForFastest);
BENCHMARK(MeshLoad)->Unit(benchmark::kMicrosecond)->Apply(&Vexa::Bench::RepeatForFastest);
BENCHMARK(SaveIndexedHalf)->Unit(benchmark::kMicrosecond)->Apply(&Vexa::Bench::RepeatForFastest);
BENCHMARK(SaveIndexed)->Unit(benchmark::kMicrosecond)->Apply(&Vexa::Bench::RepeatForFastest);
BENCHMARK(CopyArrays)->Unit(benchmark::kMicrosecond)->Apply(&Vexa::Bench::RepeatForFastest);
BENCHMARK(CookStatic)->Unit(benchmark::kMicrosecond)->Apply(&Vexa::Bench::RepeatForFastest);

}  // namespace

int main(int argc, char** argv) {
    // Keep freed memory in the process: otherwise every load maps fresh
    // pages, and on a virtual machine the page faults outweigh the decoding
    // that is measured here (the raw read reuses its pages either way).
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    MakeInput();
    const int status = Vexa::Bench::RunWithRatios(argc, argv, [](const Vexa::Bench::RatioReporter& r) {
        r.PrintRatio("MeshLoad", "RawRead", " (target: within 3x)");
        r.PrintRatio("SaveIndexed", "SaveIndexedHalf", " (twice the vertices: about 2x when linear)");
        r.PrintRatio("CookStatic", "CopyArrays");
    });
    g_mesh->Release();
    g_half->Release();
    std::remove(kPath);
    return status;
}
