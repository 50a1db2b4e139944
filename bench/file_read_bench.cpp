// Reading 16 MB through cFile against a plain fread of the same bytes: bulk
// Read should stay within 1.2x of fread; ReadFloat shows the cost of one
// value per call. Prints each ratio to the fread baseline of the same run.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "io/file.h"
#include "support/ratio_reporter.h"

namespace {

// The input is 16 MiB, read in 64 KiB chunks by both bulk readers.
constexpr int kBytes = 16 << 20;
constexpr int kChunk = 64 << 10;
const char* const kPath = "file_read_bench.bin";

void MakeInput() {
    std::vector<float> values(kBytes / sizeof(float));
    // Storing each index as a float gives ReadFloat real values to sum; the file is exactly kBytes
    // long.
    for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<float>(i);
    FILE* out = std::fopen(kPath, "wb");
    std::fwrite(values.data(), 1, kBytes, out);
    std::fclose(out);
}

void Fread(benchmark::State& state) {
    std::vector<char> buffer(kChunk);
    for (auto _ : state) {
        FILE* in = std::fopen(kPath, "rb");
        size_t total = 0;
        while (size_t got = std::fread(buffer.data(), 1, buffer.size(), in)) total += got;
        std::fclose(in);
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kBytes));
}

void FileRead(benchmark::State& state) {
    std::vector<char> buffer(kChunk);
    for (auto _ : state) {
        // Opening the file is inside the timed loop, as fopen is in Fread, so both sides pay the
        // open cost.
        Vexa::cFile file;
        file.Open(kPath, Vexa::cFile::Mode::Read);
        size_t total = 0;
        while (int got = file.Read(buffer.data(), kChunk)) total += got;
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kBytes));
}

void FileReadFloat(benchmark::State& state) {
    for (auto _ : state) {
        Vexa::cFile file;
        file.Open(kPath, Vexa::cFile::Mode::Read);
        float sum = 0;
        // This makes kBytes / 4 = 4,194,304 calls, one float each, which is the cost per value
        // this benchmark shows.
        for (int i = 0; i < kBytes / 4; ++i) sum += file.ReadFloat();
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kBytes));
}

BENCHMARK(Fread)->Unit(benchmark::kMillisecond);
BENCHMARK(FileRead)->Unit(benchmark::kMillisecond);
BENCHMARK(FileReadFloat)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The input must exist before any benchmark runs; it is deleted once the ratios have been
    // printed.
    MakeInput();
    const int status = Vexa::Bench::RunWithRatios(argc, argv, [](const Vexa::Bench::RatioReporter& r) {
        r.PrintRatio("FileRead", "Fread");
        r.PrintRatio("FileReadFloat", "Fread");
    });
    std::remove(kPath);
    return status;
}
