// Reading every member of a 20 MB package against reading the same files
// from a folder with fopen/fread: files by path and by folder through the
// package module, and zip packages stored plain and deflated with AES-256
// (as system.dat is built). Prints each ratio to the fread baseline of the
// same run.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "package_writer.h"
#include "platform/library.h"
#include "support/ratio_reporter.h"
#include "vexa/class_ids.h"
#include "vexa/core.h"
#include "vexa/file.h"
#include "vexa/package.h"
#include "vexa/requests.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFiles = 160;
// Each file is 131,072 bytes, so the 160 files come to 20,971,520 bytes, the byte count every
// benchmark reports per iteration.
constexpr size_t kFileBytes = 128 << 10;  // 160 x 128 KB = 20 MB
const char* const kFolder = "package_bench_files";
const char* const kPassword = "bench-password-0019";

// Relative member names such as meshes/part_0.bin, filled by MakeInputs; the same names address
// the folder files and the package members, so MakeInputs must run before any benchmark.
std::vector<std::string> g_names;
// Set by LoadPackageModule and used unchecked by MakePackage, so main runs the benchmarks only
// after the module has loaded.
Vexa::IUnknow* g_factory = nullptr;

// Half the files hold mesh-like floats (they deflate well), half noise.
std::string FileBytes(int index) {
    std::string bytes(kFileBytes, '\0');
    // Seeded from the index, so each noise file gets its own sequence.
    uint32_t state = static_cast<uint32_t>(index) * 2654435761u + 1;
    // kFileBytes is a multiple of 4, so the last four-byte write ends exactly at the string's end:
    // 32,768 words per file.
    for (size_t i = 0; i < bytes.size(); i += 4) {
        state = state * 1664525u + 1013904223u;
        // Even files store (i % 4096) * 0.25, e.g. 2.0 at byte 8; the pattern repeats every 4096
        // bytes. Odd files take the generator's word, which advances for every file either way.
        const float value = index % 2 == 0 ? static_cast<float>(i % 4096) * 0.25f : 0.0f;
        uint32_t word = 0;
        if (index % 2 == 0)
            std::memcpy(&word, &value, 4);
        else
            word = state;
        std::memcpy(bytes.data() + i, &word, 4);
    }
    return bytes;
}

bool MakeInputs() {
    // Starts from an empty folder; the meshes subfolder must exist because every name begins with
    // it.
    fs::remove_all(kFolder);
    fs::create_directories(std::string(kFolder) + "/meshes");
    std::vector<Vexa::Tools::PackageEntry> entries;
    for (int i = 0; i < kFiles; ++i) {
        const std::string name = "meshes/part_" + std::to_string(i) + ".bin";
        entries.push_back({name, FileBytes(i)});
        FILE* out = std::fopen((std::string(kFolder) + "/" + name).c_str(), "wb");
        // A failed open aborts the setup, and main then exits with status 1.
        if (out == nullptr) return false;
        std::fwrite(entries.back().bytes.data(), 1, entries.back().bytes.size(), out);
        std::fclose(out);
        g_names.push_back(name);
    }
    Vexa::Tools::PackageOptions stored;
    stored.compress = false;
    // Sealed keeps the default options and only adds a password; stored turns compression off and
    // has none.
    Vexa::Tools::PackageOptions sealed;
    sealed.password = kPassword;
    // An empty result counts as success; both archives hold the same entries as the folder.
    return Vexa::Tools::WritePackage(entries, "package_bench_stored.zip", stored).empty() &&
           Vexa::Tools::WritePackage(entries, "package_bench_sealed.zip", sealed).empty();
}

// The package module built beside this program's folder (build/bin ->
// build/lib).
bool LoadPackageModule() {
    char self[PATH_MAX] = {};
    // readlink writes no terminator; the zeroed buffer and the size minus one keep self
    // terminated.
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return false;
    // From build/bin/package_bench this resolves to build/lib/vexa_package.so.
    const fs::path module = fs::path(self).parent_path().parent_path() / "lib" / "vexa_package.so";
    Vexa::Platform::LibraryHandle library = Vexa::Platform::LoadLibrary(module.string());
    if (library == nullptr) return false;
    auto getClass = reinterpret_cast<Vexa::GetClassFunction>(Vexa::Platform::GetProcAddress(library, Vexa::kGetClassSymbol));
    g_factory = getClass != nullptr ? getClass(nullptr) : nullptr;
    return g_factory != nullptr;
}

Vexa::IPackage* MakePackage(int kind, const char* name, const char* password) {
    Vexa::PackageRequest request{kind, name, password};
    Vexa::IUnknow* out = nullptr;
    // A nonzero result means no package; a null from the cast makes ReadPackage skip the
    // benchmark.
    if (g_factory->Query(&out, Vexa::ClassId::Package, &request) != 0) return nullptr;
    return dynamic_cast<Vexa::IPackage*>(out);
}

void FolderFread(benchmark::State& state) {
    // Reused across files and iterations, so the baseline pays for allocation only while the
    // buffer grows.
    std::vector<char> buffer;
    for (auto _ : state) {
        size_t total = 0;
        for (const std::string& name : g_names) {
            FILE* in = std::fopen((std::string(kFolder) + "/" + name).c_str(), "rb");
            std::fseek(in, 0, SEEK_END);
            buffer.resize(static_cast<size_t>(std::ftell(in)));
            std::fseek(in, 0, SEEK_SET);
            total += std::fread(buffer.data(), 1, buffer.size(), in);
            std::fclose(in);
        }
        // The summed byte count keeps the reads from being optimized away.
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kFiles * kFileBytes));
}

// Opens every file through the package and reads it whole, as ToString does.
void ReadPackage(benchmark::State& state, int kind, const char* name, const char* password, const std::string& prefix) {
    // Created outside the timed loop, so opening and indexing the package is not measured.
    Vexa::IPackage* package = MakePackage(kind, name, password);
    if (package == nullptr) {
        state.SkipWithError("no package");
        return;
    }
    std::vector<char> buffer;
    for (auto _ : state) {
        size_t total = 0;
        for (const std::string& member : g_names) {
            Vexa::IFile* file = package->Open((prefix + member).c_str(), 1);
            buffer.resize(static_cast<size_t>(file->Length()));
            total += static_cast<size_t>(file->Read(buffer.data(), static_cast<int>(buffer.size())));
            file->Release();
        }
        benchmark::DoNotOptimize(total);
    }
    package->Release();
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kFiles * kFileBytes));
}

void PathsPackage(benchmark::State& state) {
    // Paths packages take full paths such as package_bench_files/meshes/part_0.bin; the folder
    // kind takes the folder as its name and relative member names.
    ReadPackage(state, Vexa::PackageKind::Paths, "", "", std::string(kFolder) + "/");
}
void FolderPackage(benchmark::State& state) { ReadPackage(state, Vexa::PackageKind::Folder, kFolder, "", ""); }
void ZipStored(benchmark::State& state) {
    ReadPackage(state, Vexa::PackageKind::Archive, "package_bench_stored.zip", "", "");
}
void ZipDeflatedAes(benchmark::State& state) {
    ReadPackage(state, Vexa::PackageKind::Archive, "package_bench_sealed.zip", kPassword, "");
}

BENCHMARK(FolderFread)->Unit(benchmark::kMillisecond);
BENCHMARK(PathsPackage)->Unit(benchmark::kMillisecond);
BENCHMARK(FolderPackage)->Unit(benchmark::kMillisecond);
BENCHMARK(ZipStored)->Unit(benchmark::kMillisecond);
BENCHMARK(ZipDeflatedAes)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Short-circuits: the module is not loaded when the inputs cannot be written.
    if (!MakeInputs() || !LoadPackageModule()) {
        std::fprintf(stderr, "package_bench: cannot prepare the packages or load the package module\n");
        return 1;
    }
    const int status = Vexa::Bench::RunWithRatios(argc, argv, [](const Vexa::Bench::RatioReporter& r) {
        r.PrintRatio("PathsPackage", "FolderFread");
        r.PrintRatio("FolderPackage", "FolderFread");
        r.PrintRatio("ZipStored", "FolderFread", " (members read whole into memory, CRC checked)");
        r.PrintRatio("ZipDeflatedAes", "FolderFread", " (key derivation per member, inflate, AES, CRC)");
    });
    // Runs after all benchmarks, then deletes the folder and both archives.
    g_factory->Release();
    fs::remove_all(kFolder);
    std::remove("package_bench_stored.zip");
    std::remove("package_bench_sealed.zip");
    return status;
}
