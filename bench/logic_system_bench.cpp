// The cost of the logic system's calls into scripts: one input event
// dispatched to 10 Lua callbacks, and one timer update over 1,000 events that
// all fire, each reported per callback. The baseline, measured in the same
// run, is a plain lua_pcall of the same Lua function from C, so the printed
// ratio is what the engine adds to a bare call.

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <cstdio>

#include <luabind/luabind.hpp>

#include "script/logic_system.h"
#include "support/ratio_reporter.h"
#include "script/script_module.h"

extern "C" int luaopen_Kestrune(lua_State* L);

namespace {

constexpr int kCallbacks = 10;
constexpr int kTimerEvents = 1000;

struct Engine {
    Engine() : L(luaL_newstate()) {
        luaL_openlibs(L);
        lua_pushcfunction(L, &luaopen_Kestrune);
        lua_call(L, 0, 0);
        logic = new Vexa::CLogicSystem(nullptr);
        luaL_dostring(L, "handled = 0\nfunction handler(a) handled = handled + 1; return 1 end\n");
    }
    ~Engine() {
        logic->Release();
        lua_close(L);
    }
    lua_State* L;
    Vexa::CLogicSystem* logic;
};

void BM_PlainCall(benchmark::State& state) {
    Engine engine;
    lua_State* L = engine.L;
    for (auto _ : state) {
        for (int i = 0; i < kCallbacks; ++i) {
            lua_getglobal(L, "handler");
            lua_pushnil(L);
            lua_pcall(L, 1, 1, 0);
            benchmark::DoNotOptimize(lua_tointeger(L, -1));
            lua_pop(L, 1);
        }
    }
    state.counters["ns_per_callback"] =
        benchmark::Counter(double(state.iterations()) * kCallbacks, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlainCall);

void BM_DispatchToTenCallbacks(benchmark::State& state) {
    Engine engine;
    luaL_dostring(engine.L, "for i = 1, 10 do GetLogicSystem():AddInputCallback(2, handler) end");
    Vexa::MouseMotionArg motion;
    for (auto _ : state) benchmark::DoNotOptimize(engine.logic->OnMotionEvent(&motion));
    state.counters["ns_per_callback"] =
        benchmark::Counter(double(state.iterations()) * kCallbacks, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DispatchToTenCallbacks);

void BM_TimerUpdateOverThousandEvents(benchmark::State& state) {
    Engine engine;
    luaL_dostring(engine.L,
                  "fired = 0\nlocal timer = GetTimer(0)\n"
                  "for id = 1, 1000 do timer:AddEvent(id, 0, function(t) fired = fired + 1 end) end");
    Vexa::Script::CMyTimer* timer = Vexa::Script::ScriptModule::Instance().GetTimer(0);
    for (auto _ : state) benchmark::DoNotOptimize(timer->UpdateEvent(0.016f));
    state.counters["ns_per_callback"] = benchmark::Counter(double(state.iterations()) * kTimerEvents,
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    timer->DropScriptReferences();
}
BENCHMARK(BM_TimerUpdateOverThousandEvents);

}  // namespace

int main(int argc, char** argv) {
    return Vexa::Bench::RunWithRatios(argc, argv, [](const Vexa::Bench::RatioReporter& r) {
        // Per callback: ten callbacks per dispatch, a thousand per update.
        const double plain = r.Time("BM_PlainCall") / kCallbacks;
        const double dispatch = r.Time("BM_DispatchToTenCallbacks") / kCallbacks;
        const double timer = r.Time("BM_TimerUpdateOverThousandEvents") / kTimerEvents;
        if (plain <= 0) return;
        std::printf("input dispatch: %.1f ns per callback, %.2fx a plain pcall\n", dispatch, dispatch / plain);
        std::printf("timer update:   %.1f ns per callback, %.2fx a plain pcall\n", timer, timer / plain);
    });
}
