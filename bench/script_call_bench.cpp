// The cost of one script call into luabind-bound math against a plain
// lua_CFunction doing the same work on a plain userdata with a checked
// metatable, both called from the same Lua loop in the same state: a global
// function, a method and an operator. The goal is at most 1.5x the plain
// call. Prints each bound/plain ratio measured in the same run, from the
// fastest of several repetitions (the machine is shared).

#include <benchmark/benchmark.h>

#include "support/ratio_reporter.h"
#include <lua.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "vexa/math.h"

// Measures, in one Lua state, calls into the bound library opened by luaopen_Kestrune against
// hand-written lua_CFunctions doing the same math on userdata checked by metatable identity.
// Script builds the state, registers the plain constructors and functions as closures over the
// three plain metatables, and compiles each benchmark's Lua loop into a registry reference that
// Run calls with a count. Each Plain and Bound benchmark pair shares one loop body. An empty loop
// is timed too, and main subtracts it to isolate the call itself.
extern "C" int luaopen_Kestrune(lua_State* L);

namespace {

// Each benchmark iteration runs the compiled Lua loop this many times, so a reported time covers
// 1000 calls and SetItemsProcessed counts single calls.
constexpr int kCallsPerIteration = 1000;
// Registry names of the plain metatables made in Script's constructor; PlainNew looks them up by
// name, while PlainCheck compares against upvalues instead.
const char* const kPlainVec3 = "PlainVec3";
const char* const kPlainQuat = "PlainQuat";
const char* const kPlainTransform = "PlainTransform";

template <class T>
T* PlainNew(lua_State* L, const char* metatable, const T& value) {
    // The block is filled by plain assignment and given no __gc, so nothing is destroyed when Lua
    // collects it.
    T* p = static_cast<T*>(lua_newuserdata(L, sizeof(T)));
    *p = value;
    // Leaves the new userdata on top of the stack, which is the value each constructor returns to
    // Lua.
    luaL_getmetatable(L, metatable);
    lua_setmetatable(L, -2);
    return p;
}

// The quickest honest type check: the argument's metatable against the one
// the function holds as an upvalue (1 Vec3, 2 Quat, 3 Transform), with no
// registry lookup by name.
enum PlainType { kVec3Type = 1, kQuatType = 2, kTransformType = 3 };

template <class T>
T* PlainCheck(lua_State* L, int index, PlainType type) {
    void* p = lua_touserdata(L, index);
    // lua_getmetatable pushes nothing when the value has no metatable, and luaL_typerror raises a
    // Lua error without returning, so the pop below runs only after a successful push.
    if (p == nullptr || !lua_getmetatable(L, index)) luaL_typerror(L, index, "plain value");
    // lua_rawequal compares table identity without metamethods, so a bound object or a userdata of
    // another plain type has a different metatable and is rejected.
    const bool same = lua_rawequal(L, -1, lua_upvalueindex(type));
    lua_pop(L, 1);
    if (!same) luaL_typerror(L, index, "plain value");
    return static_cast<T*>(p);
}

int PlainVec3New(lua_State* L) {
    // Missing arguments default to 0, so PlainVec3() is the zero vector and PlainVec3(3, 0, 4) has
    // length 5.
    PlainNew(L, kPlainVec3,
             Vexa::Vector3(float(luaL_optnumber(L, 1, 0)), float(luaL_optnumber(L, 2, 0)),
                           float(luaL_optnumber(L, 3, 0))));
    return 1;
}
int PlainQuatNew(lua_State* L) {
    PlainNew(L, kPlainQuat, Vexa::Quaternion());
    return 1;
}
int PlainTransformNew(lua_State* L) {
    PlainNew(L, kPlainTransform, Vexa::Transform());
    return 1;
}

// Same checks and work as the bound Vec3Normalize: out returned itself or nil.
int PlainVec3Normalize(lua_State* L) {
    auto* out = PlainCheck<Vexa::Vector3>(L, 1, kVec3Type);
    auto* in = PlainCheck<Vexa::Vector3>(L, 2, kVec3Type);
    if (Vexa::Vec3Normalize(out, in) == nullptr) {
        lua_pushnil(L);
    } else {
        // Returns the first argument itself, so Lua gets back the same userdata it passed as out.
        lua_pushvalue(L, 1);
    }
    return 1;
}

int PlainQuatNormalize(lua_State* L) {
    auto* out = PlainCheck<Vexa::Quaternion>(L, 1, kQuatType);
    auto* in = PlainCheck<Vexa::Quaternion>(L, 2, kQuatType);
    lua_pushnumber(L, Vexa::QuatNormalize(out, in));
    return 1;
}

int PlainSetPosition(lua_State* L) {
    auto* t = PlainCheck<Vexa::Transform>(L, 1, kTransformType);
    // Hands the checked Vec3 pointer straight to SetPosition; nothing is returned to Lua.
    t->SetPosition(PlainCheck<Vexa::Vector3>(L, 2, kVec3Type));
    return 0;
}

int PlainVec3Add(lua_State* L) {
    const Vexa::Vector3 sum =
        *PlainCheck<Vexa::Vector3>(L, 1, kVec3Type) + *PlainCheck<Vexa::Vector3>(L, 2, kVec3Type);
    *static_cast<Vexa::Vector3*>(lua_newuserdata(L, sizeof(Vexa::Vector3))) = sum;
    // Takes the Vec3 metatable from upvalue 1 rather than the registry, so the operator also
    // avoids a lookup by name.
    lua_pushvalue(L, lua_upvalueindex(kVec3Type));
    lua_setmetatable(L, -2);
    return 1;
}

class Script {
public:
    // The bound module opens first, then the plain metatables are made, so every closure built by
    // PushPlain finds all three metatables already in the registry.
    Script() : L(luaL_newstate()) {
        luaL_openlibs(L);
        lua_pushcfunction(L, &luaopen_Kestrune);
        if (lua_pcall(L, 0, 0, 0) != 0) Fail("open");

        luaL_newmetatable(L, kPlainVec3);
        luaL_newmetatable(L, kPlainQuat);
        luaL_newmetatable(L, kPlainTransform);
        lua_newtable(L);
        PushPlain(&PlainSetPosition);
        lua_setfield(L, -2, "SetPosition");
        // The new table becomes __index of the Transform metatable, the one at -2, so
        // t:SetPosition resolves through it.
        lua_setfield(L, -2, "__index");
        PushPlain(&PlainVec3Add);
        // The stack now holds the three metatables and the closure, so -4 is the Vec3 metatable
        // and __add lands there.
        lua_setfield(L, -4, "__add");
        lua_pop(L, 3);

        const struct {
            const char* name;
            lua_CFunction f;
        } globals[] = {
            {"PlainVec3", &PlainVec3New},
            {"PlainQuat", &PlainQuatNew},
            {"PlainTransform", &PlainTransformNew},
            {"PlainVec3Normalize", &PlainVec3Normalize},
            {"PlainQuatNormalize", &PlainQuatNormalize},
        };
        for (const auto& g : globals) {
            PushPlain(g.f);
            lua_setglobal(L, g.name);
        }
    }
    ~Script() { lua_close(L); }

    // Compiles a function of n running `body` n times after `setup`, and
    // keeps it in the registry.
    int Compile(const std::string& setup, const std::string& body) {
        // Locals declared in setup become upvalues of the returned function, so creating them
        // stays out of the timed calls; for example setup "local f = g" with body "f(x)" yields a
        // function calling f n times.
        const std::string code = setup + "\nreturn function(n) for i = 1, n do " + body + " end end";
        if (luaL_loadstring(L, code.c_str()) != 0 || lua_pcall(L, 0, 1, 0) != 0) Fail(code.c_str());
        // luaL_ref pops the returned function and keeps it alive in the registry until the state
        // closes.
        return luaL_ref(L, LUA_REGISTRYINDEX);
    }

    void Run(int ref, int n) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
        lua_pushinteger(L, n);
        // lua_pcall pops the function and its argument, so the stack stays balanced across
        // iterations.
        if (lua_pcall(L, 1, 0, 0) != 0) Fail("run");
    }

private:
    // A closure over the three plain metatables, in PlainType order.
    void PushPlain(lua_CFunction f) {
        luaL_getmetatable(L, kPlainVec3);
        luaL_getmetatable(L, kPlainQuat);
        luaL_getmetatable(L, kPlainTransform);
        lua_pushcclosure(L, f, 3);
    }

    void Fail(const char* what) {
        // After a failed load or pcall the Lua error message is on top of the stack.
        std::fprintf(stderr, "%s: %s\n", what, lua_tostring(L, -1));
        std::abort();
    }
    lua_State* L;
};

void RunLoop(benchmark::State& state, const char* setup, const char* body) {
    // Each benchmark gets a fresh state, so objects and globals left by another benchmark do not
    // affect its timing.
    Script script;
    const int loop = script.Compile(setup, body);
    for (auto _ : state) script.Run(loop, kCallsPerIteration);
    state.SetItemsProcessed(state.iterations() * kCallsPerIteration);
}

void EmptyLoop(benchmark::State& state) { RunLoop(state, "local out = 0", "local _ = out"); }

void PlainFunctionCall(benchmark::State& state) {
    RunLoop(state, "local f, out, v = PlainVec3Normalize, PlainVec3(), PlainVec3(3, 0, 4)", "f(out, v)");
}
void BoundFunctionCall(benchmark::State& state) {
    RunLoop(state, "local f, out, v = Vec3Normalize, Vec3(), Vec3(3, 0, 4)", "f(out, v)");
}
void PlainNumberResultCall(benchmark::State& state) {
    RunLoop(state, "local f, out, q = PlainQuatNormalize, PlainQuat(), PlainQuat()", "f(out, q)");
}
void BoundNumberResultCall(benchmark::State& state) {
    RunLoop(state, "local f, out, q = QuatNormalize, Quat(), Quat()", "f(out, q)");
}
void PlainMethodCall(benchmark::State& state) {
    RunLoop(state, "local t, v = PlainTransform(), PlainVec3(1, 2, 3)", "t:SetPosition(v)");
}
void BoundMethodCall(benchmark::State& state) {
    RunLoop(state, "local t, v = Transform(), Vec3(1, 2, 3)", "t:SetPosition(v)");
}
// The call alone, with the method looked up once before the loop.
void PlainCachedMethodCall(benchmark::State& state) {
    // t.SetPosition goes through the Transform metatable's __index once here, so the loop times
    // only the call, against PlainMethodCall's lookup on every call.
    RunLoop(state, "local t, v = PlainTransform(), PlainVec3(1, 2, 3)\nlocal f = t.SetPosition", "f(t, v)");
}
void BoundCachedMethodCall(benchmark::State& state) {
    RunLoop(state, "local t, v = Transform(), Vec3(1, 2, 3)\nlocal f = t.SetPosition", "f(t, v)");
}
void PlainOperator(benchmark::State& state) {
    RunLoop(state, "local a, b = PlainVec3(1, 2, 3), PlainVec3(4, 5, 6)", "local c = a + b");
}
void BoundOperator(benchmark::State& state) {
    RunLoop(state, "local a, b = Vec3(1, 2, 3), Vec3(4, 5, 6)", "local c = a + b");
}

#define VEXA_SCRIPT_BENCH(name) BENCHMARK(name)->Apply(&Vexa::Bench::RepeatForFastest)

VEXA_SCRIPT_BENCH(EmptyLoop);
VEXA_SCRIPT_BENCH(PlainFunctionCall);
VEXA_SCRIPT_BENCH(BoundFunctionCall);
VEXA_SCRIPT_BENCH(PlainNumberResultCall);
VEXA_SCRIPT_BENCH(BoundNumberResultCall);
VEXA_SCRIPT_BENCH(PlainMethodCall);
VEXA_SCRIPT_BENCH(BoundMethodCall);
VEXA_SCRIPT_BENCH(PlainCachedMethodCall);
VEXA_SCRIPT_BENCH(BoundCachedMethodCall);
VEXA_SCRIPT_BENCH(PlainOperator);
VEXA_SCRIPT_BENCH(BoundOperator);

}  // namespace

int main(int argc, char** argv) {
    return Vexa::Bench::RunWithRatios(argc, argv, [](const Vexa::Bench::RatioReporter& r) {
        const double loop = r.Time("EmptyLoop");
        const char* const kinds[] = {"FunctionCall", "NumberResultCall", "MethodCall", "CachedMethodCall", "Operator"};
        for (const char* kind : kinds) {
            const double bound = r.Time(std::string("Bound") + kind), plain = r.Time(std::string("Plain") + kind);
            // Skips a pair when either side did not run (Time gives 0) or when the plain time does
            // not exceed the empty loop, which would make the subtracted denominator zero or
            // negative.
            if (bound <= 0 || plain <= loop) continue;
            // With bound 30, plain 20 and an empty loop of 10 per iteration, this prints 1.50x per
            // loop iteration and 2.00x for the call alone.
            std::printf("Bound%-17s bound/plain %.2fx per loop iteration, %.2fx for the call alone (goal <= 1.5x)\n",
                        kind, bound / plain, (bound - loop) / (plain - loop));
        }
    });
}
