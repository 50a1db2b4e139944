#pragma once
// The frame loop of the benchmarks that draw through the window: every
// iteration is one window update. The wall time comes back with the time
// the device module counted inside its draw calls over the same frames.

#include <benchmark/benchmark.h>

#include <chrono>

#include "platform/library.h"
#include "support/headless_core.h"
#include "vexa/core.h"
#include "vexa/device.h"
#include "vexa/window.h"

namespace Vexa::Bench {

struct FrameTimes {
    double wall = 0.0;     // seconds, all the iterations
    double driver = -1.0;  // seconds inside the driver; negative when the device does not count them
};

// The seconds the device module has counted inside its draw calls so far,
// or a negative value when it does not count them.
inline double DriverSeconds(ICore* core) {
    using Read = bool (*)(IUnknow*, double*, long long*);
    static const auto read = reinterpret_cast<Read>(
        Platform::GetProcAddress(Platform::LoadLibrary(EngineModule("device")), "VexaDeviceDriverTime"));
    double seconds = 0.0;
    return read != nullptr && read(core->Get3Device(), &seconds, nullptr) ? seconds : -1.0;
}

// One update to settle, then the benchmark's iterations as window updates.
inline FrameTimes RunWindowFrames(benchmark::State& state, ICore* core) {
    IWindow* window = core->GetWindow();
    window->Update();
    const double before = DriverSeconds(core);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) window->Update();
    FrameTimes times;
    times.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double after = DriverSeconds(core);
    if (before >= 0 && after >= 0) times.driver = after - before;
    return times;
}

}  // namespace Vexa::Bench
