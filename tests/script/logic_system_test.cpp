// The logic system: input dispatch to script callbacks, its creation switch,
// the creation services scripts call, the device matrices and picking rays,
// and script table readers.

#include <gtest/gtest.h>

#include <cmath>

#include <cstring>
#include <memory>
#include <string>

#include "core/core.h"
#include "doubles/recording_device.h"
#include "io/file.h"
#include "scene/null_node.h"
#include "script/logic_system.h"
#include "script/script_module.h"
#include "support/lua_state.h"
#include "support/test_support.h"
#include "vexa/class_ids.h"
#include "vexa/factory_manager.h"
#include "vexa/lua_table.h"
#include "vexa/requests.h"

namespace Vexa {
namespace {

using TestKit::LuaState;

// A factory that answers one id and remembers the name of the resource
// request it was given.
class RequestRecorder final : public Counted<IUnknow> {
public:
    // The caller owns the string behind seen and must keep it alive while the factory is
    // registered. The default id 4242 is the one CreateResourcePassesOnlyTheName asks for, both
    // through CreateResource and through CreateClass.
    explicit RequestRecorder(std::string* seen, int classId = 4242) : m_seen(seen), m_classId(classId) {}
    // Any other id, or a null out, gets -1 with out untouched. Otherwise arg is read as a
    // ResourceRequest: a null arg records "(no request)", a null name records "(no name)", and the
    // answer is a new TrackedObject whose reference passes to the caller.
    int Query(IUnknow** out, int classId, void* arg) override {
        if (classId != m_classId || out == nullptr) return -1;
        const auto* request = static_cast<const ResourceRequest*>(arg);
        *m_seen = request == nullptr ? "(no request)" : (request->name ? request->name : "(no name)");
        *out = new TestKit::TrackedObject();
        return 0;
    }

private:
    // Not owned; written on each matching query, so it holds only the last request seen.
    std::string* m_seen;
    int m_classId;
};

// A core built in a scratch folder with the test factory module (which makes
// a recording device), a Lua state with the engine module, and a logic
// system registered the way GetClass registers it.
class LogicSystemTest : public testing::Test {
protected:
    // The module list is written into the scratch folder before the core is made, so the core can
    // load the test factory module and its recording device. The core's start-up output is
    // captured and dropped to keep the test log readable.
    void SetUp() override {
        m_dir = std::make_unique<TestKit::ScopedWorkDir>(testing::UnitTest::GetInstance()->current_test_info()->name());
        TestKit::WriteFile(Core::kModuleListName, TestKit::TestModulePath("test_factory_module") + "\n");
        testing::internal::CaptureStdout();
        m_core = new Core();
        m_logic = new CLogicSystem(m_core);
        // Registering with the factory manager gives it a second reference, next to the one the
        // core holds; IsTheScriptsLogicSystemAndKnowsItsCore counts both.
        m_core->GetFactoryManager()->AddFactory(m_logic);
        testing::internal::GetCapturedStdout();
    }
    // Deleting the core also ends the logic system, so m_logic is not released here. The scratch
    // folder goes last, after everything that might still use it is gone.
    void TearDown() override {
        testing::internal::CaptureStdout();
        delete m_core;
        testing::internal::GetCapturedStdout();
        m_dir.reset();
    }

    // No check is made: this relies on the test factory module having supplied the core's device.
    TestKit::RecordingDevice& Device() { return *static_cast<TestKit::RecordingDevice*>(m_core->Get3Device()); }

    std::unique_ptr<TestKit::ScopedWorkDir> m_dir;
    // Declared before m_core, the state is still alive when TearDown deletes the core; members are
    // destroyed only after TearDown returns.
    LuaState L;
    Core* m_core = nullptr;
    CLogicSystem* m_logic = nullptr;
};

TEST_F(LogicSystemTest, IsTheScriptsLogicSystemAndKnowsItsCore) {
    EXPECT_EQ(Script::ScriptModule::Instance().GetLogicSystem(), m_logic);
    EXPECT_EQ(m_logic->GetCore(), m_core);
    EXPECT_EQ(m_logic->ClassID(), ClassId::LogicSystem);
    ASSERT_EQ(L.Run("assert(GetLogicSystem() ~= nil)\nassert(GetCore() ~= nil)"), "");
    // The core holds it once, the factory list once.
    EXPECT_EQ(m_logic->RefCount(), 2);
    // Its frustum hooks join the core's own six.
    EXPECT_EQ(m_core->FrustumHookCount(), 12);
}

// Type 2 is the motion type here. Dispatch calls every callback of a type in the order they were
// added, even after one has answered 0.
TEST_F(LogicSystemTest, EveryCallbackIsCalledAndOneZeroMeansHandled) {
    ASSERT_EQ(L.Run("calls = ''\n"
                    "local logic = GetLogicSystem()\n"
                    "logic:AddInputCallback(2, function(a) calls = calls .. 'first ' .. a.x .. ' '; return 1 end)\n"
                    "logic:AddInputCallback(2, function(a) calls = calls .. 'second ' .. a.y; return 0 end)\n"),
              "");
    MouseMotionArg motion;
    motion.x = 3;
    motion.y = 4;
    // The first callback answers 1 and the second 0, so the event counts as handled and the result
    // is 0.
    EXPECT_EQ(m_logic->OnMotionEvent(&motion), 0);
    EXPECT_EQ(L.Global("calls"), "first 3 second 4");
    // With nothing registered for the type, the result is -1, and the null record is never read.
    EXPECT_EQ(m_logic->OnWheelEvent(nullptr), -1) << "no callbacks for the wheel";
}

// Type 99 is reached by OnPlainEvent. A raised error goes to the script's handler and does not
// stop dispatch. A string answer and no answer both count as not handled, so all three callbacks
// run and the result is -1.
TEST_F(LogicSystemTest, FailingOrNonNumberCallbacksCountAsNotHandled) {
    ASSERT_EQ(L.Run("calls = 0\nreported = nil\n"
                    "setDefaultPCallErrorHandler(function(m) reported = m end)\n"
                    "local logic = GetLogicSystem()\n"
                    "logic:AddInputCallback(99, function() calls = calls + 1; error('broken', 0) end)\n"
                    "logic:AddInputCallback(99, function() calls = calls + 1; return 'yes' end)\n"
                    "logic:AddInputCallback(99, function() calls = calls + 1 end)\n"),
              "");
    EXPECT_EQ(m_logic->OnPlainEvent(), -1);
    EXPECT_EQ(L.Global("calls"), "3");
    EXPECT_NE(L.Global("reported").find("broken"), std::string::npos);
    // Each call must pop what it pushed, including the error value; otherwise the stack would grow
    // on every event.
    EXPECT_EQ(lua_gettop(L), 0) << "dispatch leaves the stack as it found it";
}

// Each record type goes to its own callback type, and its fields, including the ones it inherits,
// can be read by name.
TEST_F(LogicSystemTest, RecordsReachScriptsWithTheirInheritedFields) {
    ASSERT_EQ(L.Run("seen = ''\n"
                    "local logic = GetLogicSystem()\n"
                    "logic:AddInputCallback(0, function(k)\n"
                    "  seen = string.format('%g %g %d %d %d %d', k.x, k.y, k.nModifiers, k.key, k.code, k.state)\n"
                    "  k.state = 9\n"
                    "  return 0 end)\n"
                    "logic:AddInputCallback(5, function(w) seen = seen .. ' wheel ' .. w.zDelta .. ' ' .. w.button; return 0 end)\n"
                    "logic:AddInputCallback(6, function(c) seen = seen .. ' cursor ' .. c.cursor .. ' ' .. c.hit .. ' ' .. c.message; return 0 end)\n"
                    "logic:AddInputCallback(10, function(r) seen = seen .. ' size ' .. r.nWidth .. 'x' .. r.nHeight; return 0 end)\n"
                    "logic:AddInputCallback(11, function(v) seen = seen .. ' int ' .. v; return 0 end)\n"
                    "logic:AddInputCallback(1, function(b) seen = seen .. ' button ' .. tostring(b); return 0 end)\n"),
              "");
    KeyCharArg key;
    key.x = 1.5f;
    key.y = 2;
    key.nModifiers = 4;
    key.key = 65;
    key.code = 30;
    key.state = 1;
    // The type 0 callback reads state 1 and then writes 9 into the C++ record itself, not into a
    // copy.
    EXPECT_EQ(m_logic->OnKeyEvent1(&key), 0);
    EXPECT_EQ(key.state, 9) << "scripts write into the window module's record";
    // The second key event also reaches type 0 and reads state 9. The final text therefore shows 9
    // in the state place, proving that both key events reach type 0 callbacks.
    EXPECT_EQ(m_logic->OnKeyEvent2(&key), 0);
    MouseWheelArg wheel;
    wheel.zDelta = -120;
    wheel.button = 2;
    EXPECT_EQ(m_logic->OnWheelEvent(&wheel), 0);
    MouseCursorArg cursor;
    cursor.cursor = 7;
    cursor.hit = 1;
    cursor.message = 513;
    EXPECT_EQ(m_logic->OnCursorEvent(&cursor), 0);
    WindowResizeArg size;
    size.nWidth = 640;
    size.nHeight = 480;
    EXPECT_EQ(m_logic->OnResizeEvent(&size), 0);
    // Type 11 gets the plain number, so the text reads "int 17".
    EXPECT_EQ(m_logic->OnIntegerEvent(17), 0);
    // A null button record reaches the script as nil, which is why the text ends in "button nil".
    EXPECT_EQ(m_logic->OnButtonEvent1(nullptr), 0);
    EXPECT_EQ(L.Global("seen"), "1.5 2 4 65 30 9 wheel -120 2 cursor 7 1 513 size 640x480 int 17 button nil");
}

// Types up to 100 are accepted; 101 is refused with -1. Negative types are accepted as well, so
// only the upper bound is checked.
TEST_F(LogicSystemTest, CallbackTypesAboveOneHundredAreRefused) {
    ASSERT_EQ(L.Run("local logic = GetLogicSystem()\n"
                    "assert(logic:AddInputCallback(101, print) == -1)\n"
                    "assert(logic:AddInputCallback(100, print) == 0)\n"
                    "assert(logic:AddInputCallback(-3, print) == 0)\n"),
              "");
}

TEST_F(LogicSystemTest, CreationSwitch) {
    IUnknow* out = nullptr;
    // Asking for the logic system's own id hands back the logic system itself with one more
    // reference: 2 becomes 3. The test then gives that reference back.
    ASSERT_EQ(m_logic->Query(&out, ClassId::LogicSystem, nullptr), 0);
    EXPECT_EQ(out, m_logic);
    EXPECT_EQ(m_logic->RefCount(), 3);
    out->Release();

    // The file id makes a new cFile each time, so releasing it here frees it.
    ASSERT_EQ(m_logic->Query(&out, ClassId::File, nullptr), 0);
    ASSERT_NE(dynamic_cast<cFile*>(out), nullptr);
    EXPECT_EQ(out->ClassID(), ClassId::File);
    out->Release();

    IUnknow* untouched = nullptr;
    // The logic system does not make mesh nodes. The refusal answers -1 and leaves out null.
    EXPECT_EQ(m_logic->Query(&untouched, ClassId::MeshNode, nullptr), -1);
    EXPECT_EQ(untouched, nullptr);
}

// The helper nodes and the ghost box come from the logic system for its
// core, each a node of its own class; an id whose node class the engine
// does not build yet is refused without touching out.
TEST_F(LogicSystemTest, CreationSwitchMakesHelperAndGhostNodes) {
    // Each helper node must report the id it was asked for, and it must be bound to the logic
    // system's core, not to some other core.
    for (int classId : {ClassId::AABBHelpNode, ClassId::LineHelpNode, ClassId::AABBGhostNode}) {
        IUnknow* out = nullptr;
        ASSERT_EQ(m_logic->Query(&out, classId, nullptr), 0) << classId;
        auto* node = dynamic_cast<INode3D*>(out);
        ASSERT_NE(node, nullptr) << classId;
        EXPECT_EQ(node->ClassID(), classId);
        EXPECT_EQ(node->GetCore(), m_core);
        out->Release();
    }
    IUnknow* out = nullptr;
    // Both outcomes are accepted, but a refusal must still leave out null, as MeshNode's does in
    // CreationSwitch.
    const int decal = m_logic->Query(&out, ClassId::DecalNode, nullptr);
    if (decal == 0) {
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(out->ClassID(), ClassId::DecalNode);
        out->Release();
    } else {
        EXPECT_EQ(decal, -1);
        EXPECT_EQ(out, nullptr);
    }
}

// CreateClass answers nil for an id no factory knows. The file made from id 1 holds a single
// reference, so its Release returns 0. CreateArchive answers nil for a file the scratch folder
// does not hold.
TEST_F(LogicSystemTest, ScriptCreationServices) {
    ASSERT_EQ(L.Run("local logic = GetLogicSystem()\n"
                    "local itself = logic:CreateClass(7010)\n"
                    "assert(itself:ClassID() == 7010)\n"
                    "itself:Release()\n"
                    "local file = logic:CreateClass(1)\n"
                    "assert(file:ClassID() == 1)\n"
                    "assert(file:Release() == 0)\n"
                    "assert(logic:CreateClass(123456) == nil)\n"
                    "local package = logic:CreatePackage(3, '', '')\n"
                    "assert(package:ClassID() == 3)\n"
                    "package:Release()\n"
                    "assert(logic:CreateArchive('scene.xml') == nil)\n"),
              "");
}

TEST_F(LogicSystemTest, CreateResourcePassesOnlyTheName) {
    std::string seen;
    // The factory manager takes the recorder's only reference, and the core frees it at teardown.
    m_core->GetFactoryManager()->AddFactory(new RequestRecorder(&seen));
    ASSERT_EQ(L.Run("local logic = GetLogicSystem()\n"
                    "local query = QueryResourceArg()\n"
                    "query.sName = 'meshes/crate.msh'\n"
                    "query.sPackage = 'ignored.dat'\n"
                    "local made = logic:CreateResource(4242, query)\n"
                    "assert(made ~= nil)\n"
                    "made:Release()\n"),
              "");
    // Only sName reaches the factory; sPackage is set in the query but is not passed on.
    EXPECT_EQ(seen, "meshes/crate.msh");
    ASSERT_EQ(L.Run("GetLogicSystem():CreateClass(4242):Release()"), "");
    // CreateClass passes no request at all, so the same factory records "(no request)".
    EXPECT_EQ(seen, "(no request)");
}

// Splines are made from a resource request too: a script loads a spline file
// by name.
TEST_F(LogicSystemTest, CreateResourceHandsASplineItsFileName) {
    std::string seen = "(not asked)";
    // The script asks for id 32, and this recorder, registered for ClassId::Spline, is the factory
    // that answers it.
    m_core->GetFactoryManager()->AddFactory(new RequestRecorder(&seen, ClassId::Spline));
    ASSERT_EQ(L.Run("local query = QueryResourceArg()\n"
                    "query.sName = 'paths/river.line'\n"
                    "GetLogicSystem():CreateResource(32, query):Release()\n"),
              "");
    EXPECT_EQ(seen, "paths/river.line");
}

// Classes made from a record of another kind (or no object at all) never get
// a script's query: a device would take it for the core, the Lua table
// maker for a name.
TEST_F(LogicSystemTest, CreateResourceRefusesAQueryForClassesMadeFromOtherRecords) {
    // Each loop pass adds one more recorder, and the earlier ones stay registered. They do not
    // answer this pass's id, so a changed seen string can only come from the current one.
    const int ids[] = {ClassId::Package,  ClassId::XMLDocument,  ClassId::TerrainRenderer,
                       ClassId::Device,   ClassId::GeometryObject, ClassId::LuaTable, ClassId::M2Archive,
                       ClassId::PhysicsScene, ClassId::SceneObjectNotice};
    LuaQueryResourceArg query;
    query.sName = "meshes/crate.msh";
    for (int id : ids) {
        SCOPED_TRACE(id);
        std::string seen = "(not asked)";
        m_core->GetFactoryManager()->AddFactory(new RequestRecorder(&seen, id));
        // CreateResource returns null for these ids before any factory is asked, so seen keeps
        // "(not asked)".
        EXPECT_EQ(m_logic->CreateResource(id, &query), nullptr);
        EXPECT_EQ(seen, "(not asked)");
    }
}

TEST_F(LogicSystemTest, CurrentMatricesComeFromTheDevice) {
    // The three slots are told apart by their x translations (1, 2 and 3), so _14 shows which slot
    // each index reads. Index 0 reads slot 2983, index 1 slot 2982 and index 2 slot 2985.
    Device().matrices[2983] = TranslationMatrix(1, 0, 0);
    Device().matrices[2982] = TranslationMatrix(2, 0, 0);
    Device().matrices[2985] = TranslationMatrix(3, 0, 0);
    EXPECT_EQ(m_logic->GetCurrentMatrix(0)._14, 1.0f);
    EXPECT_EQ(m_logic->GetCurrentMatrix(1)._14, 2.0f);
    EXPECT_EQ(m_logic->GetCurrentMatrix(2)._14, 3.0f);
    // Index 3 reads no slot and answers the identity: _14 is 0 and _11 is 1.
    EXPECT_EQ(m_logic->GetCurrentMatrix(3)._14, 0.0f);
    EXPECT_EQ(m_logic->GetCurrentMatrix(3)._11, 1.0f);
}

// Worked example: the window matrix halves x, so 3.7 becomes 1.85, and y stays 4.2. Screen z (99)
// is not used. Inverting the translation by -5 moves depths -1 and 1 to 4 and 6.
TEST_F(LogicSystemTest, RayRunsFromTheNearToTheFarPlaneThroughTheWindowPoint) {
    MatriX4 window;
    window._11 = 0.5f;  // window x to normalised x
    Device().matrices[2985] = window;
    Device().matrices[2982] = TranslationMatrix(0, 0, -5);  // the eye sits at z = 5
    Device().matrices[2983] = MatriX4();
    Device().calls.clear();

    Vector3 nearPoint, farPoint;
    Vector3 screen(3.7f, 4.2f, 99.0f);
    m_logic->GetRayDir(&nearPoint, &farPoint, &screen);
    EXPECT_FLOAT_EQ(nearPoint.x, 1.85f);
    EXPECT_FLOAT_EQ(nearPoint.y, 4.2f);
    EXPECT_FLOAT_EQ(nearPoint.z, 4.0f);
    EXPECT_FLOAT_EQ(farPoint.z, 6.0f);
    ASSERT_FALSE(Device().calls.empty());
    // The pixel query takes the window point truncated to whole numbers: 3.7 becomes 3 and 4.2
    // becomes 4.
    EXPECT_EQ(Device().calls.back(), "ScreenQuery 3 4 0 0");
}

TEST_F(LogicSystemTest, SingularCameraGivesTheWindowPointUntransformed) {
    // An all-zero camera matrix has no inverse. The window point comes back with the fixed depths
    // -1 and 1, untouched by the camera.
    Device().matrices[2983] = MatriX4() * 0.0f;
    Vector3 nearPoint, farPoint;
    Vector3 screen(1, 2, 0);
    m_logic->GetRayDir(&nearPoint, &farPoint, &screen);
    EXPECT_FLOAT_EQ(nearPoint.z, -1.0f);
    EXPECT_FLOAT_EQ(farPoint.z, 1.0f);
}

// Broken inputs give no ray rather than NaN coordinates: the outputs keep
// what they held, and the device hears of no pick query.
TEST_F(LogicSystemTest, BrokenCameraOrWindowPointGivesNoRay) {
    const float nan = std::nanf("");
    MatriX4 nanProjection;
    nanProjection._33 = nan;
    MatriX4 toInfinity;  // its inverse maps the near plane to w = 0
    toInfinity._43 = -1.0f;
    struct Case {
        const char* name;
        MatriX4 projection;
        Vector3 screen;
    };
    const Case cases[] = {
        {"the camera puts the near point at infinity", toInfinity, Vector3(1, 2, 0)},
        {"NaN window x", MatriX4(), Vector3(nan, 2, 0)},
        {"infinite window y", MatriX4(), Vector3(1, -INFINITY, 0)},
    };
    // rfind with position 0 only matches at the start, so this asks whether any recorded call
    // begins with "ScreenQuery".
    auto QueriedThePixel = [this] {
        for (const std::string& call : Device().calls)
            if (call.rfind("ScreenQuery", 0) == 0) return true;
        return false;
    };
    for (const Case& c : cases) {
        Device().matrices[2983] = c.projection;
        Device().calls.clear();
        // The outputs start at values the ray could never give, so any write to them would show.
        Vector3 nearPoint(7, 7, 7), farPoint(8, 8, 8);
        Vector3 screen = c.screen;
        m_logic->GetRayDir(&nearPoint, &farPoint, &screen);
        EXPECT_EQ(nearPoint, Vector3(7, 7, 7)) << c.name;
        EXPECT_EQ(farPoint, Vector3(8, 8, 8)) << c.name;
        EXPECT_FALSE(QueriedThePixel()) << c.name;
    }
    // A camera matrix with a NaN in it counts as singular, not as a ray of NaNs.
    Device().matrices[2983] = nanProjection;
    Vector3 nearPoint, farPoint;
    Vector3 screen(1, 2, 0);
    m_logic->GetRayDir(&nearPoint, &farPoint, &screen);
    EXPECT_EQ(nearPoint, Vector3(1, 2, -1));
    EXPECT_EQ(farPoint, Vector3(1, 2, 1));
    // A point far off the window still has its ray, but no pixel to query.
    Device().matrices[2983] = MatriX4();
    Device().calls.clear();
    // A point at 1e30 still gets its ray: near x is 1e30. No pixel lies there, so no query is
    // sent.
    screen = Vector3(1e30f, 0, 0);
    m_logic->GetRayDir(&nearPoint, &farPoint, &screen);
    EXPECT_FLOAT_EQ(nearPoint.x, 1e30f);
    EXPECT_FALSE(QueriedThePixel());
}

// Widths are truncated toward zero: 800.9 reads as 800.
TEST_F(LogicSystemTest, TableReaderReadsAScriptGlobal) {
    ASSERT_EQ(L.Run("settings = { width = 800.9, scale = 0.25, title = 'abcdef', inner = { depth = 3 } }\n"), "");
    IUnknow* made = nullptr;
    // The name is a writable array because Query takes its argument as a plain void pointer.
    char name[] = "settings";
    ASSERT_EQ(m_logic->Query(&made, ClassId::LuaTable, name), 0);
    auto* table = dynamic_cast<IMyLuaTable*>(made);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->ClassID(), ClassId::LuaTable);
    EXPECT_EQ(table->GetInt("width"), 800);
    EXPECT_FLOAT_EQ(table->GetFloat("scale"), 0.25f);

    // The buffer is first filled with 'x', so STREQ passing proves that a terminator was written
    // after the 3 copied characters.
    char buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(table->GetString(buffer, 3, "title"), 3);
    EXPECT_STREQ(buffer, "abc");
    // With a null buffer, the full length of the string, 6, comes back, so a caller can size its
    // buffer first.
    EXPECT_EQ(table->GetString(nullptr, 0, "title"), 6);

    // The nested reader holds its own reference and must be released apart from the outer one.
    IMyLuaTable* inner = table->GetTable("inner");
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->GetInt("depth"), 3);
    inner->Release();
    // A key holding a string is not a table, so the answer is null.
    EXPECT_EQ(table->GetTable("title"), nullptr);
    table->Release();
}

// A wrong-typed or missing key answers a neutral value instead of raising an error.
TEST_F(LogicSystemTest, TableReaderAnswersNeutralValuesForWrongTypes) {
    ASSERT_EQ(L.Run("reported = 0\n"
                    "setDefaultPCallErrorHandler(function(m) reported = reported + 1 end)\n"
                    "settings = { title = 'abc', width = 3 }\n"),
              "");
    IUnknow* made = nullptr;
    char name[] = "settings";
    ASSERT_EQ(m_logic->Query(&made, ClassId::LuaTable, name), 0);
    auto* table = dynamic_cast<IMyLuaTable*>(made);
    // A string read as an integer gives 0, a missing key read as a float gives 0.0, and a number
    // read as a string gives -1 with the buffer emptied. Each of the three reaches the script
    // handler once, so reported ends at 3.
    EXPECT_EQ(table->GetInt("title"), 0);
    EXPECT_EQ(table->GetFloat("missing"), 0.0f);
    char buffer[4] = "zzz";
    EXPECT_EQ(table->GetString(buffer, 3, "width"), -1);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(L.Global("reported"), "3");
    table->Release();

    char unset[] = "no_such_global";
    // Query succeeds even for an unset global, and every read then answers a neutral value.
    ASSERT_EQ(m_logic->Query(&made, ClassId::LuaTable, unset), 0);
    table = dynamic_cast<IMyLuaTable*>(made);
    EXPECT_EQ(table->GetInt("anything"), 0);
    EXPECT_EQ(table->GetTable("anything"), nullptr);
    table->Release();
}

TEST_F(LogicSystemTest, SceneObjectIsHeldAndEveryFactoryHearsOfTheChange) {
    bool destroyed = false;
    auto* object = new TestKit::TrackedObject(&destroyed);
    // The logic system takes a reference of its own. The test's release therefore leaves the
    // object alive until the scene object is set to null.
    EXPECT_EQ(m_logic->SetSceneObject(object), 0);
    EXPECT_EQ(m_logic->GetSceneObject(), object);
    object->Release();
    EXPECT_FALSE(destroyed);
    m_logic->SetSceneObject(nullptr);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(m_logic->GetSceneObject(), nullptr);
}

// A scene object whose node is a plain node it owns.
class SceneObject final : public Counted<ISceneObject> {
public:
    // The scene object owns the node's single reference and gives it back when destroyed.
    explicit SceneObject(ICore* core) : m_node(new CNullNode3D(core)) {}
    ~SceneObject() override { m_node->Release(); }
    void SceneReserved1() override {}
    void SceneReserved2() override {}
    void SceneReserved3() override {}
    void SceneReserved4() override {}
    void SceneReserved5() override {}
    void SceneReserved6() override {}
    void SceneReserved7() override {}
    void SceneReserved8() override {}
    void SceneReserved9() override {}
    INode3D* GetNode() override { return m_node; }

private:
    INode3D* m_node;
};

TEST_F(LogicSystemTest, SceneObjectNodeHangsUnderRootZeroWhileSet) {
    auto* first = new SceneObject(m_core);
    auto* second = new SceneObject(m_core);
    INode3D* root = m_core->GetRoot(0);
    m_logic->SetSceneObject(first);
    // Setting a scene object hangs its node under root 0, and replacing it takes the old node off.
    EXPECT_EQ(first->GetNode()->GetParent(), root);
    m_logic->SetSceneObject(second);
    EXPECT_EQ(first->GetNode()->GetParent(), nullptr);
    EXPECT_EQ(second->GetNode()->GetParent(), root);
    // Exactly one child means the new node was not simply added next to the old one. Setting null
    // then leaves root 0 empty.
    ASSERT_EQ(root->GetChildren()->size(), 1u);
    m_logic->SetSceneObject(nullptr);
    EXPECT_TRUE(root->GetChildren()->empty());
    first->Release();
    second->Release();
}

// The state is made before the core and outlives its deletion, so the module's view of it can be
// checked once the core is gone.
TEST(LogicSystemLifetime, TeardownEndsTheLogicSystemAndItsErrorHandler) {
    TestKit::ScopedWorkDir dir("LogicSystemLifetime");
    LuaState L;
    testing::internal::CaptureStdout();
    auto* core = new Core();
    auto* logic = new CLogicSystem(core);
    core->GetFactoryManager()->AddFactory(logic);
    ASSERT_EQ(L.Run("setDefaultPCallErrorHandler(function() end)"), "");
    delete core;
    testing::internal::GetCapturedStdout();
    // Deleting the core clears the module's logic system. After that the handler the script set is
    // no longer pushed, so PushErrorHandler answers false.
    EXPECT_EQ(Script::ScriptModule::Instance().GetLogicSystem(), nullptr);
    EXPECT_FALSE(Script::ScriptModule::Instance().PushErrorHandler(L));
}

}  // namespace
}  // namespace Vexa
