// A frame of 100 skinned characters drawn headless at 640x480: the arm the
// mesh tool writes, loaded once and cloned, each copy playing "bend". One
// frame is the tree's update (sampling, bone matrices) and the window's
// frame (culling, skinning on the CPU, drawing). Prints the frame's time
// and the share spent inside the driver, the rest being the engine's own,
// next to the update alone as the baseline.

#include <benchmark/benchmark.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "core/core.h"
#include "platform/library.h"
#include "scene/mesh_node.h"
#include "skinned_arm.h"
#include "../tests/support/aim_camera.h"
#include "support/ratio_reporter.h"
#include "vexa/archive.h"
#include "vexa/camera.h"
#include "vexa/class_ids.h"
#include "vexa/device.h"
#include "vexa/factory_manager.h"
#include "vexa/requests.h"
#include "vexa/scene_nodes.h"
#include "vexa/window.h"

namespace Vexa {
namespace {

constexpr int kCharacters = 100;

Core* g_core = nullptr;
IM2Archive* g_archive = nullptr;
using DriverTimeFunction = bool (*)(IUnknow*, double*, long long*);
DriverTimeFunction g_driverTime = nullptr;
double g_driverShare = -1.0;

std::string LibraryFolder() {
    char self[PATH_MAX] = {};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string path = n > 0 ? std::string(self, static_cast<size_t>(n)) : std::string();
    return path.substr(0, path.rfind('/')) + "/../lib/";
}

// 100 arms on a 10 x 10 grid below root 0, each playing "bend".
bool MakeCharacters() {
    OpenRequest request;
    request.mode = 2;
    request.text = "arm/arm.bin";
    IUnknow* made = nullptr;
    if (g_core->GetFactoryManager()->Query(&made, ClassId::M2Archive, &request) != 0) return false;
    g_archive = dynamic_cast<IM2Archive*>(made);
    auto* first = g_archive != nullptr ? dynamic_cast<ISkeletonNode*>(g_archive->GetNode()) : nullptr;
    if (first == nullptr) return false;
    // The files arrive with a frame; the skin binds with the next update.
    first->SetParent(g_core->GetRoot(0));
    first->PlayAnimation("bend");
    DC_CONTEXT still;
    auto* skin = dynamic_cast<CMeshNode*>(first->GetChild("arm_skin"));
    for (int i = 0; i < 200 && !(skin != nullptr && skin->HasSkin() && !first->GetAnimation()->empty()); ++i) {
        g_core->GetRoot(0)->Update(&still, 0);
        g_core->GetWindow()->Update();
    }
    first->SetParent(nullptr);
    if (first->GetAnimation()->empty()) return false;
    IBoneAnimation* bend = first->GetAnimation()->front();
    for (int i = 0; i < kCharacters; ++i) {
        INode3D* copy = nullptr;
        first->Clone(&copy);
        auto* skeleton = dynamic_cast<ISkeletonNode*>(copy);
        if (skeleton == nullptr) return false;
        const MatriX4 at = TranslationMatrix(float(i % 10) * 1.6f - 7.2f, 0.0f, -float(i / 10) * 1.6f);
        skeleton->SetLocalTM(&at);
        skeleton->SetParent(g_core->GetRoot(0));  // the tree takes over the reference
        skeleton->SetAnimation(bend);
    }
    g_core->GetRoot(0)->Update(&still, 0);
    g_core->GetWindow()->Update();
    // Every copy must have bound its skin: a frame of unskinned or hidden
    // meshes would measure the wrong thing.
    int bound = 0;
    for (INode3D* node : *g_core->GetRoot(0)->GetChildren())
        if (auto* mesh = dynamic_cast<CMeshNode*>(node->GetChild("arm_skin")); mesh != nullptr && mesh->HasSkin() &&
                                                                              mesh->IsVisible())
            ++bound;
    if (bound != kCharacters) {
        std::fprintf(stderr, "only %d of %d characters bound their skins\n", bound, kCharacters);
        return false;
    }
    TestKit::AimCamera(g_core->GetCamera(0), Vector3(0, 8, 12), Vector3(0, -2, -7));
    return true;
}

void BM_FrameOf100SkinnedCharacters(benchmark::State& state) {
    IWindow* window = g_core->GetWindow();
    DC_CONTEXT dc;
    dc.fElapsed = 1.0f / 60.0f;
    double driverBefore = 0.0, driverAfter = 0.0;
    if (g_driverTime != nullptr) g_driverTime(g_core->Get3Device(), &driverBefore, nullptr);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        g_core->GetRoot(0)->Update(&dc, 0);
        window->Update();
    }
    if (const char* shot = std::getenv("VEXA_BENCH_SCREENSHOT")) window->SaveScreenshot(shot);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (g_driverTime != nullptr && g_driverTime(g_core->Get3Device(), &driverAfter, nullptr) && wall > 0)
        g_driverShare = (driverAfter - driverBefore) / wall;
}

// The baseline: the tree's update alone (sampling and bone matrices).
void BM_UpdateOf100SkinnedCharacters(benchmark::State& state) {
    DC_CONTEXT dc;
    dc.fElapsed = 1.0f / 60.0f;
    for (auto _ : state) g_core->GetRoot(0)->Update(&dc, 0);
}

BENCHMARK(BM_FrameOf100SkinnedCharacters)->Unit(benchmark::kMillisecond)->Apply(&Bench::RepeatForFastest);
BENCHMARK(BM_UpdateOf100SkinnedCharacters)->Unit(benchmark::kMillisecond)->Apply(&Bench::RepeatForFastest);

}  // namespace
}  // namespace Vexa

int main(int argc, char** argv) {
    using namespace Vexa;
    const std::string lib = LibraryFolder();
    char folder[] = "/tmp/vexa_skinned_frame_bench.XXXXXX";
    if (mkdtemp(folder) == nullptr || chdir(folder) != 0) return 1;
    if (FILE* list = std::fopen(Core::kModuleListName, "w")) {
        for (const char* module : {"vexa_xml", "vexa_package", "vexa_resources", "vexa_device"})
            std::fprintf(list, "%s%s.so\n", lib.c_str(), module);
        std::fclose(list);
    }
    g_core = new Core();
    int status = 1;
    Tools::ArmOptions options;
    options.material = "null@material";
    if (g_core->GetWindow() == nullptr) {
        std::fprintf(stderr, "no window: the device module did not start\n");
    } else if (const std::string error = Tools::WriteSkinnedArm("arm/arm.bin", options, g_core->GetFactoryManager());
               !error.empty() || !MakeCharacters()) {
        std::fprintf(stderr, "the characters could not be made %s\n", error.c_str());
    } else {
        g_driverTime = reinterpret_cast<DriverTimeFunction>(
            Platform::GetProcAddress(Platform::LoadLibrary(lib + "vexa_device.so"), "VexaDeviceDriverTime"));
        status = Bench::RunWithRatios(argc, argv, [](const Bench::RatioReporter& r) {
            const double frame = r.Time("BM_FrameOf100SkinnedCharacters");
            if (frame > 0 && g_driverShare >= 0)
                std::printf("100 skinned characters: %.2f ms per frame, %.2f ms of it the engine's own and %.2f ms "
                            "inside the driver (%.0f%%)\n",
                            frame, frame * (1.0 - g_driverShare), frame * g_driverShare, g_driverShare * 100.0);
            r.PrintRatio("BM_FrameOf100SkinnedCharacters", "BM_UpdateOf100SkinnedCharacters",
                         " (the whole frame against the update alone)");
        });
    }
    if (g_archive != nullptr) g_archive->Release();
    delete g_core;
    std::system((std::string("rm -rf ") + folder).c_str());
    return status;
}
