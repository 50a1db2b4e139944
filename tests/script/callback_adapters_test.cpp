// The script callback adapters: methods called on the script value with the
// value itself first, results converted, failures giving neutral results.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <luabind/luabind.hpp>

#include "script/callback_adapters.h"
#include "support/lua_state.h"
#include "support/test_support.h"

namespace Vexa::Script {
namespace {

using TestKit::LuaState;

// Hands adapter to scripts as the global "adapter" (borrowed) and runs code.
template <class Adapter>
void SetUpAdapter(LuaState& L, Adapter* adapter, const std::string& code) {
    // The script finds the adapter under this global, so it must be assigned before the code below
    // runs; the test keeps ownership and releases each adapter itself.
    luabind::globals(L)["adapter"] = adapter;
    // Resetting reported first and having the handler append each message plus "|" lets a test
    // search one run's reports or compare them whole; Run returning "" means the setup code itself
    // raised no error.
    ASSERT_EQ(L.Run("reported = ''\n"
                    "setDefaultPCallErrorHandler(function(m) reported = reported .. m .. '|' end)\n" +
                    code),
              "");
}

// Starts from the default matrix and sets only _14, which these tests read as the x offset:
// Translation(2) and Translation(3) let the script's sum come back as 5.
MatriX4 Translation(float x) {
    MatriX4 m;
    m._14 = x;
    return m;
}

TEST(CallbackAdapters, AnimationUpdateCallsTheMethodWithTheValueFirst) {
    LuaState L;
    auto* adapter = new CLuaAnimationCallback();
    SetUpAdapter(L, adapter,
                 "t = {}\n"
                 "function t:OnUpdate(time) seen_self = (self == t); seen_time = time; return 7 end\n"
                 "adapter:Set(t)\n");
    // The script returns 7 and records whether self was t, which is true only if the adapter
    // passed the table itself as the first argument.
    EXPECT_EQ(adapter->OnUpdate(0.5f), 7);
    EXPECT_EQ(L.Global("seen_self"), "true");
    EXPECT_EQ(L.Global("seen_time"), "0.5");
    adapter->Release();
}

TEST(CallbackAdapters, AnimationAdapterCallsOnExitOnceWhenItEnds) {
    LuaState L;
    auto* adapter = new CLuaAnimationCallback();
    SetUpAdapter(L, adapter, "exits = 0\nadapter:Set({ OnExit = function(self) exits = exits + 1 end })\n");
    // Releasing the adapter is what ends it here, so OnExit has run exactly once by the time exits
    // is read.
    adapter->Release();
    EXPECT_EQ(L.Global("exits"), "1");

    // A bare function, a table without OnExit, and no Set call at all each end without calling
    // anything and without reaching the error handler.
    const char* quietValues[] = {"adapter:Set(function() exits = exits + 1 end)", "adapter:Set({})", ""};
    for (const char* code : quietValues) {
        adapter = new CLuaAnimationCallback();
        SetUpAdapter(L, adapter, std::string("exits = 0\n") + code);
        adapter->Release();
        EXPECT_EQ(L.Global("exits"), "0") << code;
        EXPECT_EQ(L.Global("reported"), "") << code;
    }
}

TEST(CallbackAdapters, FailingOnExitDoesNotEscape) {
    LuaState L;
    auto* adapter = new CLuaAnimationCallback();
    SetUpAdapter(L, adapter, "adapter:Set({ OnExit = function() error('exit broke', 0) end })\n");
    // The error raised inside OnExit must not propagate out of Release; it only shows up in
    // reported.
    adapter->Release();
    EXPECT_NE(L.Global("reported").find("exit broke"), std::string::npos);
}

TEST(CallbackAdapters, NodeMatrixComesFromTheScript) {
    LuaState L;
    auto* adapter = new CLuaCallbackNodeCBE();
    SetUpAdapter(L, adapter,
                 "adapter:Set({ OnCalculateNodeTM = function(self, parent, localTM, node)\n"
                 "  args = parent._14 .. ' ' .. localTM._14 .. ' ' .. tostring(node)\n"
                 "  local m = Mat4()\n"
                 "  m._14 = parent._14 + localTM._14\n"
                 "  return m\n"
                 "end })\n");
    const MatriX4 parent = Translation(2), local = Translation(3);
    // out starts at 99 so that a 5 afterwards can only come from the script's matrix; the null
    // node reaches the script as nil.
    MatriX4 out = Translation(99);
    EXPECT_TRUE(adapter->OnCalculateNodeTM(&out, &parent, &local, nullptr));
    EXPECT_EQ(out._14, 5.0f);
    EXPECT_EQ(L.Global("args"), "2 3 nil");
    adapter->Release();
}

TEST(CallbackAdapters, BoneAdapterForwardsEveryOperation) {
    LuaState L;
    auto* adapter = new CLuaCallbackBoneCBE();
    SetUpAdapter(L, adapter,
                 "calls = ''\n"
                 "local t = {}\n"
                 "function t:OnUpdate(time) calls = calls .. 'update ' .. time .. ';'; return true end\n"
                 "function t:OnInitialize(...) calls = calls .. 'init ' .. select('#', ...) .. ';'; return false end\n"
                 "function t:OnFinish(...) calls = calls .. 'finish ' .. select('#', ...) .. ';' end\n"
                 "function t:OnCalculateNodeTM(parent, bone, localTM, node)\n"
                 "  local m = Mat4(); m._14 = parent._14 + bone._14 + localTM._14; return m\n"
                 "end\n"
                 "adapter:Set(t)\n");
    EXPECT_TRUE(adapter->OnUpdate(0.25f));
    EXPECT_FALSE(adapter->OnInitialize(5));
    adapter->OnFinish(5);
    // The "0" counts show that OnInitialize and OnFinish reach the script with no arguments beyond
    // self, although 5 was passed on the C++ side.
    EXPECT_EQ(L.Global("calls"), "update 0.25;init 0;finish 0;");
    const MatriX4 parent = Translation(1), bone = Translation(2), local = Translation(4);
    MatriX4 out;
    // The result 1 + 2 + 4 = 7 shows that the parent, bone and local matrices all reach the
    // script.
    EXPECT_TRUE(adapter->OnCalculateNodeTM(&out, &parent, &bone, &local, nullptr));
    EXPECT_EQ(out._14, 7.0f);
    adapter->Release();
}

TEST(CallbackAdapters, ParticleAndRigidBodyEvents) {
    LuaState L;
    auto* particle = new CLuaParticleCallback();
    SetUpAdapter(L, particle, "adapter:Set({ OnEvent = function(self, e) return e * 2 end })\n");
    EXPECT_EQ(particle->OnEvent(21), 42);
    particle->Release();

    auto* body = new CLuaRigidBodyCallback();
    SetUpAdapter(L, body, "adapter:Set({ OnStateChange = function(self, s) return s == 3 end })\n");
    EXPECT_TRUE(body->OnStateChange(3));
    EXPECT_FALSE(body->OnStateChange(4));
    // The table has no OnContact, yet the call answers true.
    EXPECT_TRUE(body->OnContact(nullptr, nullptr)) << "answered without the script";
    body->Release();
}

TEST(CallbackAdapters, FootpointActorAsksTheScriptAndKeepsItsVector) {
    LuaState L;
    auto* actor = new CLuaFootpointActor();
    SetUpAdapter(L, actor,
                 "local t = { arrived = 0 }\n"
                 "function t:GetEntity() return nil end\n"
                 "function t:GetScale(p) return p.x * 2 end\n"
                 "function t:GetPosition() return Vec3(1, 2, 3) end\n"
                 "function t:SetPosition(p) placed = p.z end\n"
                 "function t:IsArrived(p) return p.y > 0 end\n"
                 "function t:OnArrived() self.arrived = self.arrived + 1; arrived = self.arrived end\n"
                 "adapter:Set(t)\n");
    EXPECT_EQ(actor->GetEntity(), nullptr);
    const Vector3 point(1.5f, 1, 9);
    // The script doubles p.x: 1.5 * 2 = 3.
    EXPECT_EQ(actor->GetScale(&point), 3.0f);
    const Vector3 position = actor->GetPosition();
    EXPECT_EQ(position.z, 3.0f);
    actor->SetPosition(&point);
    EXPECT_EQ(L.Global("placed"), "9");
    // True because point.y is 1, which is greater than 0.
    EXPECT_TRUE(actor->IsArrived(&point));
    actor->OnArrived();
    EXPECT_EQ(L.Global("arrived"), "1");

    const Vector3 stored(4, 5, 6);
    // The stored vector is read back through GetVector, GetReserved gives 0, and reported must
    // still be empty after all the calls above.
    actor->SetVector(&stored);
    EXPECT_EQ(actor->GetVector().y, 5.0f);
    EXPECT_EQ(actor->GetReserved(), 0.0);
    EXPECT_EQ(L.Global("reported"), "");
    actor->Release();
}

struct FailureCase {
    const char* name;
    const char* code;
    const char* reported;  // a part of what the error handler receives
};

// Lets gtest print a failing case by its name instead of by its bytes.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class AdapterFailure : public testing::TestWithParam<FailureCase> {};

// Each failure case is run through three adapters, and each must give its neutral result: 0 from
// OnUpdate, false with the identity matrix, a zero position, no kinematic and no arrival.
TEST_P(AdapterFailure, GivesTheNeutralResultAndReachesTheErrorHandler) {
    const FailureCase& c = GetParam();
    LuaState L;
    auto* animation = new CLuaAnimationCallback();
    SetUpAdapter(L, animation, c.code);
    EXPECT_EQ(animation->OnUpdate(1.0f), 0);
    // Only a fragment of the message is checked, so the exact wording around it may vary.
    EXPECT_NE(L.Global("reported").find(c.reported), std::string::npos) << L.Global("reported");
    animation->Release();

    auto* node = new CLuaCallbackNodeCBE();
    SetUpAdapter(L, node, c.code);
    // out starts at x = 5, so reading 0 in _14 and 1 in _11 shows it was overwritten with the
    // identity rather than left alone.
    MatriX4 out = Translation(5);
    EXPECT_FALSE(node->OnCalculateNodeTM(&out, nullptr, nullptr, nullptr));
    EXPECT_EQ(out._14, 0.0f) << "the identity";
    EXPECT_EQ(out._11, 1.0f);
    node->Release();

    auto* actor = new CLuaFootpointActor();
    SetUpAdapter(L, actor, c.code);
    EXPECT_EQ(actor->GetPosition().x, 0.0f);
    EXPECT_EQ(actor->GetKinematic(), nullptr);
    EXPECT_FALSE(actor->IsArrived(nullptr));
    actor->Release();
    // Failed calls must leave nothing behind on the Lua stack.
    EXPECT_EQ(lua_gettop(L), 0);
}

// The last argument names each instance after its name field, as in
// AdapterFailure/Cases.MissingMethod.
INSTANTIATE_TEST_SUITE_P(
    Cases, AdapterFailure,
    testing::Values(FailureCase{"NoValue", "", "Set was not called"},
                    FailureCase{"MissingMethod", "adapter:Set({})", "attempt to call"},
                    FailureCase{"ValueIsNoTable", "adapter:Set(12)", "attempt to index"},
                    FailureCase{"ScriptError",
                                "adapter:Set(setmetatable({}, { __index = function(t, k)\n"
                                "  return function() error('handler of ' .. k .. ' broke', 0) end end }))",
                                "broke"},
                    FailureCase{"WrongResultType",
                                "adapter:Set(setmetatable({}, { __index = function() return function() return 'text' end end }))",
                                "expected"}),
    [](const testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

TEST(CallbackAdapters, WrongResultTypeIsNamedInTheReport) {
    LuaState L;
    auto* adapter = new CLuaAnimationCallback();
    SetUpAdapter(L, adapter, "adapter:Set({ OnUpdate = function() return 'soon' end })\n");
    EXPECT_EQ(adapter->OnUpdate(1.0f), 0);
    // The whole report is compared: the adapter and method, the expected and the actual type, then
    // the handler's trailing "|".
    EXPECT_EQ(L.Global("reported"), "AnimationCallback:OnUpdate: expected a number, got string|");
    adapter->Release();
}

TEST(CallbackAdapters, AdapterOutlivingItsScriptStateEndsQuietly) {
    auto* adapter = new CLuaAnimationCallback();
    {
        LuaState L;
        // OnExit is defined so that the adapter has a script method to call at its end, which
        // happens here only after the state is gone.
        SetUpAdapter(L, adapter, "adapter:Set({ OnExit = function() end, OnUpdate = function() return 3 end })\n");
        EXPECT_EQ(adapter->OnUpdate(0), 3);
    }
    // Once the LuaState has been destroyed, the same call returns 0 instead of 3, and the Release
    // that follows must return normally.
    EXPECT_EQ(adapter->OnUpdate(0), 0);
    adapter->Release();
}

}  // namespace
}  // namespace Vexa::Script
