// Lights and fogs: the stored records, the device record a run-time light
// builds, and the nodes that hand both to the environment root each frame.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "core/frustum_hooks.h"
#include "effects/fog.h"
#include "effects/fog_node.h"
#include "effects/light.h"
#include "effects/light_node.h"
#include "effects/runtime_light.h"
#include "scene/bounds/aabb.h"
#include "scene/environment_node.h"
#include "support/memory_file.h"
#include "support/quiet_core.h"
#include "support/test_support.h"
#include "vexa/class_ids.h"
#include "vexa/factory_manager.h"

namespace Vexa {
namespace {

using TestKit::LoadFromBytes;
using TestKit::SavedBytes;

// Every field set to something other than its default.
LLight SampleLight() {
    // Reserved and spare slots get non-zero values as well, so a save or load that skips any of
    // them changes the round-tripped bytes.
    LLight r;
    r.name = "lamp";
    r.ambient = Vector4(0.1f, 0.2f, 0.3f, 1);
    r.diffuse = Vector4(0.9f, 0.8f, 0.7f, 1);
    r.specular = Vector4(0.5f, 0.5f, 0.5f, 1);
    r.spotExponent = 4;
    r.spotCutoff = 30;
    r.reserved[1] = 2.5f;
    r.reservedWord = 0xA1B2C3D4u;
    r.kind = LLight::kSpot;
    r.reservedByte = 7;
    r.option = 1;
    r.reservedBytes[1] = 9;
    r.target = Vector3(1, 2, 3);
    r.scissor = 1;
    r.scissorSpare[2] = 5;
    r.range = Vector3(1, 100, 10);
    r.keys.resize(2);
    // Two keys of 32 bytes; the marked byte sits at the last position, so a key copied short loses
    // it.
    r.keys[1][31] = 0x55;
    r.extra = Vector4(4, 3, 2, 1);
    r.listMode = LLight::kIncludeList;
    r.names = {"hero", "door"};
    r.label = "warm";
    return r;
}

TEST(Light, IncludeAndExcludeListsDecideWhichNodesItReaches) {
    struct Case {
        int listMode;
        std::vector<std::string> names;
        const char* node;
        bool reaches;
    };
    // Mode 0 treats names as an exclude list and kIncludeList as an include list. In the mode 3
    // case the listed node is still reached, so mode 3 is read as an include list.
    const Case cases[] = {
        {0, {}, "a", true},           // empty exclude list: everything
        {LLight::kIncludeList, {}, "a", false},  // empty include list: nothing
        {LLight::kIncludeList, {"a"}, "a", true},
        {LLight::kIncludeList, {"a"}, "b", false},
        {0, {"a"}, "a", false},
        {0, {"a"}, "b", true},
        {LLight::kIncludeList, {"a"}, "A", false},  // names compare exactly
        {3, {"a"}, "a", true},                      // other bits do not matter
    };
    // Each case builds its own light from a record, so no list state carries over from one case to
    // the next.
    for (const Case& c : cases) {
        LLight record;
        record.listMode = c.listMode;
        record.names = c.names;
        CLight light(record);
        EXPECT_EQ(light.AffectsNode(c.node), c.reaches) << "mode " << c.listMode << " node " << c.node;
    }
    CLight light;
    EXPECT_TRUE(light.AffectsNode(nullptr)) << "no name is on no list";
}

TEST(Light, RecordSavesEveryFieldAndLoadsBackByteForByte) {
    CLight light(SampleLight());
    // Strings are written with a 2-byte length and counts with 4 bytes. That gives 6 + 68 + 40 +
    // (4 + 64) + 4 + 16 + 6 + (4 + 6 + 6) = 224 bytes, with the two names at 2 + 4 each.
    const std::string bytes = SavedBytes(&light);
    // name, the 68- and 40-byte blocks, keys, list mode, extra, label, names.
    EXPECT_EQ(bytes.size(), (2 + 4) + 68 + 40 + (4 + 2 * 32) + 4 + 16 + (2 + 4) + (4 + 2 + 4 + 2 + 4));
    CLight loaded;
    ASSERT_TRUE(LoadFromBytes(&loaded, bytes));
    // Saving the loaded light must give the same 224 bytes, which shows the reserved fields
    // survive the load as well as the named ones.
    EXPECT_EQ(SavedBytes(&loaded), bytes);
    const LLight& r = *loaded.Handle();
    EXPECT_EQ(r.name, "lamp");
    EXPECT_EQ(r.kind, LLight::kSpot);
    EXPECT_EQ(r.diffuse.y, 0.8f);
    EXPECT_EQ(r.range.z, 10.0f);
    EXPECT_EQ(r.keys[1][31], 0x55);
    EXPECT_EQ(r.names, (std::vector<std::string>{"hero", "door"}));
    EXPECT_EQ(r.label, "warm");
    EXPECT_TRUE(loaded.GetOption());
}

TEST(Light, NegativeOrUndefinedSpotCutoffLoadsAsZero) {
    // NaN is included because a plain comparison such as cutoff < 0 is false for NaN, so it needs
    // its own handling on load.
    for (float cutoff : {-1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        LLight record;
        record.spotCutoff = cutoff;
        CLight light(record), loaded;
        ASSERT_TRUE(LoadFromBytes(&loaded, SavedBytes(&light)));
        EXPECT_EQ(loaded.Handle()->spotCutoff, 0.0f);
    }
}

// A byte string with the int32 at offset replaced.
std::string WithInt32(std::string bytes, size_t offset, int32_t value) {
    // Writes the value in the machine's byte order over four bytes; offset + 4 must not pass the
    // end of bytes.
    std::memcpy(&bytes[offset], &value, 4);
    return bytes;
}

TEST(Light, TruncatedOrCorruptRecordsAreRefusedAndLeaveTheLightAsItWas) {
    CLight source(SampleLight());
    const std::string whole = SavedBytes(&source);
    // The key count follows the 6-byte name and the two fixed blocks: 6 + 68 + 40 = 114.
    const size_t keyCount = 6 + 68 + 40;
    // The last 16 bytes are the name count and the two 6-byte names, so the count starts at 224 -
    // 16 = 208.
    const size_t nameCount = whole.size() - (4 + 2 + 4 + 2 + 4);
    // The last case cuts off the final 6-byte name and appends a 2-byte length that is larger than
    // the two bytes that follow it.
    const std::vector<TestKit::CorruptBytes> cases = {
        {"key count past the file", WithInt32(whole, keyCount, 1 << 30)},
        {"negative key count", WithInt32(whole, keyCount, -1)},
        {"name count past the file", WithInt32(whole, nameCount, 0x7FFFFFFF)},
        {"negative name count", WithInt32(whole, nameCount, -5)},
        {"name longer than the file", whole.substr(0, whole.size() - 6) + std::string("\x40\x00", 2) + "or"},
    };
    CLight light;
    // The check runs on the light after a bad load. It passes only if the earlier good record is
    // complete, so a load that filled the names or label partly before failing would be caught.
    TestKit::ExpectBadBytesLoadEmpty(&light, whole, cases, [](CLight& l) {
        // Still the whole record loaded before.
        return l.Handle()->name == "lamp" && l.Handle()->names.size() == 2 && l.Handle()->label == "warm";
    });
}

TEST(RuntimeLight, DeviceRecordFollowsTheKindAndTheWorldTransform) {
    struct Case {
        int kind;
        int deviceKind;  // -1: no record
        float w;
        bool positionIsDirection;
    };
    // Omni, directional and spot map to device kinds 1, 0 and 2; kinds 7 and -1 give no record at
    // all.
    const Case cases[] = {
        {LLight::kOmni, 1, 1.0f, false},
        {LLight::kDirectional, 0, 0.0f, true},
        {LLight::kSpot, 2, 1.0f, false},
        {7, -1, 0.0f, false},
        {-1, -1, 0.0f, false},
    };
    // Placed at (1, 2, 3), its z axis turned to +x.
    MatriX4 world = TranslationMatrix(1, 2, 3);
    // Overwrites the rotation part of the translation matrix; the translation (1, 2, 3) is kept,
    // and point and spot lights report it as their position.
    world._11 = 0, world._31 = -1, world._13 = 1, world._33 = 0;
    for (const Case& c : cases) {
        LLight record = SampleLight();
        record.kind = c.kind;
        auto* light = new CLight(record);
        // The runtime light has to keep the light alive, because the light is still reached
        // through it after this Release.
        auto* runtime = new CRuntimeLight(light);
        light->Release();
        runtime->SetTM(&world);
        const DeviceLight* desc = runtime->BuildDesc();
        // Even when no device record is built, GetLight below must still return the light.
        if (c.deviceKind < 0) {
            EXPECT_EQ(desc, nullptr) << "kind " << c.kind;
        } else {
            ASSERT_NE(desc, nullptr) << "kind " << c.kind;
            EXPECT_EQ(desc->kind, c.deviceKind);
            EXPECT_EQ(desc->w, c.w);
            // A directional light has w 0, and its position slot carries the turned z axis (1, 0,
            // 0) instead of the place. Omni and spot lights carry the translation with w 1.
            const Vector3 expected = c.positionIsDirection ? Vector3(1, 0, 0) : Vector3(1, 2, 3);
            EXPECT_EQ(desc->position.x, expected.x);
            EXPECT_EQ(desc->position.y, expected.y);
            EXPECT_EQ(desc->position.z, expected.z);
            EXPECT_EQ(desc->spotDirection.x, 1.0f);
            EXPECT_EQ(desc->diffuse.x, 0.9f);
            EXPECT_EQ(desc->spotCutoff, 30.0f);
            EXPECT_NEAR(desc->attenuation[0], 9.16f, 1e-4f);
            EXPECT_NEAR(desc->attenuation[1], 91.6f, 1e-4f);
        }
        EXPECT_EQ(runtime->GetLight(), light);
        runtime->Release();
    }
}

TEST(RuntimeLight, ScissorIsAnsweredOnlyOnceInUseAndValidOnlyWithArea) {
    // BuildDesc is read below without a null check, so a runtime light with no light object must
    // still build a record.
    auto* runtime = new CRuntimeLight(nullptr);
    const Vector4 flat(0.1f, 0.2f, 0.5f, 0.0f), rect(0.1f, 0.2f, 0.5f, 0.25f);
    Vector4 got;
    runtime->SetScissor(&rect);
    // A rectangle set before UseScissor(true) is stored but not reported.
    EXPECT_FALSE(runtime->GetScissor(&got)) << "not in use yet";
    runtime->UseScissor(true);
    ASSERT_TRUE(runtime->GetScissor(&got));
    EXPECT_EQ(got.w, 0.25f);
    EXPECT_EQ(runtime->BuildDesc()->scissorValid, 1);
    runtime->SetScissor(&flat);
    // flat differs from rect only in w = 0, a zero height, so the area is empty and scissorValid
    // falls to 0 while the scissor stays in use.
    EXPECT_EQ(runtime->BuildDesc()->scissorValid, 0);
    runtime->Release();
}

TEST(LightNode, BoxSpansTheReachAndAtLeastOne) {
    // half is the expected half-width: the reach when it is at least 1, otherwise 1. For example,
    // 0.5 gives 1 and 10 gives 10, and the negative and NaN reaches also give 1.
    const struct {
        float reach;
        float half;
    } cases[] = {{0.5f, 1}, {10, 10}, {-3, 1}, {std::numeric_limits<float>::quiet_NaN(), 1}};
    for (const auto& c : cases) {
        LLight record;
        record.range.y = c.reach;
        auto* light = new CLight(record);
        auto* node = new CLightNode(nullptr);
        node->SetLight(light);
        light->Release();
        CAABB box;
        ASSERT_TRUE(node->GetAABB(&box, 4));
        Vector3 min, max;
        box.GetMin(&min);
        box.GetMax(&max);
        EXPECT_EQ(min.x, -c.half) << "reach " << c.reach;
        EXPECT_EQ(max.z, c.half) << "reach " << c.reach;
        node->Release();
    }
}

TEST(LightNode, SegmentsThroughItsUnitCubeHitIt) {
    auto* node = new CLightNode(nullptr);
    const MatriX4 place = TranslationMatrix(5, 0, 0);
    node->SetLocalTM(&place);
    DC_CONTEXT dc;
    // Update works out the world transform from the local one; without it the node would still sit
    // at the origin when intersected.
    node->Update(&dc, 0);
    Vector3 pos;
    Vector4 hit;
    const Vector3 from(0, 0, 0), to(10, 0, 0), past(0, 5, 0), beyond(10, 5, 0);
    // At x = 5 the cube spans x from 4 to 6. The segment from the origin enters at x = 4, so hit.w
    // is 4 and the local crossing is 4 - 5 = -1.
    EXPECT_EQ(node->Intersect(&pos, &hit, &from, &to, 1, nullptr), node);
    EXPECT_NEAR(hit.w, 4.0f, 1e-4f);
    EXPECT_NEAR(pos.x, -1.0f, 1e-4f) << "the crossing point in the node's frame";
    // This segment runs at y = 5, above the cube's top at y = 1, so it misses, and hit.w is set to
    // the float maximum to show there is no hit.
    EXPECT_EQ(node->Intersect(&pos, &hit, &past, &beyond, 1, nullptr), nullptr);
    EXPECT_EQ(hit.w, std::numeric_limits<float>::max());
    node->Release();
}

TEST(LightNode, ScreenRectangleOfTheLightsSphere) {
    MatriX4 projection;  // a 90-degree perspective looking down -z
    projection._33 = -1.0f, projection._34 = -2.0f, projection._43 = -1.0f, projection._44 = 0.0f;
    const MatriX4 view;
    const Vector4 ahead = CLightNode::ScreenRectangle(Vector3(0, 0, -10), 1, view, projection);
    // The six points one radius along the view axes: x spans 0.45 .. 0.55.
    EXPECT_NEAR(ahead.x, 0.45f, 1e-5f);
    // z is the width, 0.55 - 0.45 = 0.1, and y + w / 2 is the vertical centre, which is mid-screen
    // for a sphere straight ahead.
    EXPECT_NEAR(ahead.z, 0.1f, 1e-5f);
    EXPECT_NEAR(ahead.y + ahead.w / 2, 0.5f, 1e-5f);
    // Points on the eye plane are skipped; behind the eye they still count.
    const Vector4 behind = CLightNode::ScreenRectangle(Vector3(3, 0, 10), 1, view, projection);
    EXPECT_TRUE(std::isfinite(behind.x) && std::isfinite(behind.z));
    const Vector4 onEye = CLightNode::ScreenRectangle(Vector3(0, 0, 0), 0, view, projection);
    // A zero radius at the eye leaves no point to project, so the width or the height comes out 0.
    EXPECT_EQ(onEye.z * onEye.w, 0.0f);
}

class LightSceneTest : public testing::Test {
protected:
    void SetUp() override {
        // Each test works in its own directory named after the test, so files one test writes are
        // not seen by another.
        m_dir = std::make_unique<TestKit::ScopedWorkDir>(testing::UnitTest::GetInstance()->current_test_info()->name());
        m_quietCore = std::make_unique<TestKit::QuietCore>();
        m_core = m_quietCore->get();
        m_root = dynamic_cast<CEnvironmentNode*>(m_core->GetRoot(0));
        ASSERT_NE(m_root, nullptr);
    }
    // The light frustum lives in static state shared between tests; clearing it keeps one test's
    // frustum from culling lights in the next.
    void TearDown() override { CLightOnUpdateFrustum::Forget(); }

    // A light node of kind under the root, at position.
    CLightNode* AddLight(int kind, const Vector3& position, float reach) {
        LLight record;
        record.kind = kind;
        record.range.y = reach;
        auto* light = new CLight(record);
        auto* node = new CLightNode(m_core);
        node->SetLight(light);
        light->Release();
        const MatriX4 place = TranslationMatrix(position.x, position.y, position.z);
        node->SetLocalTM(&place);
        node->SetParent(m_root);
        return node;
    }

    // The lights the root collects in one update and cull.
    size_t CullLights() {
        // Cleared before the update so that the count covers this frame only; the stamp goes up by
        // one on every call.
        m_root->ClearEnvironment();
        DC_CONTEXT dc;
        m_root->Update(&dc, 0);
        m_root->Cull(++m_stamp);
        return m_root->GetLights()->size();
    }

    std::unique_ptr<TestKit::ScopedWorkDir> m_dir;
    std::unique_ptr<TestKit::QuietCore> m_quietCore;
    Core* m_core = nullptr;
    CEnvironmentNode* m_root = nullptr;
    int m_stamp = 0;
};

TEST_F(LightSceneTest, VisibleLightsReachTheEnvironmentRootAtTheirPlace) {
    CLightNode* omni = AddLight(LLight::kOmni, Vector3(4, 5, 6), 3);
    ASSERT_EQ(CullLights(), 1u);
    IRuntimeLight* runtime = m_root->GetLights()->front();
    EXPECT_EQ(runtime, omni->GetRuntimeLight());
    Vector3 at;
    runtime->GetPosition(&at);
    EXPECT_EQ(at.x, 4.0f);
    EXPECT_EQ(at.z, 6.0f);

    omni->SetVisible(false);
    EXPECT_EQ(CullLights(), 0u) << "a hidden light lights nothing";
    omni->SetVisible(true);

    // Outside the light frustum only the directional light counts.
    AddLight(LLight::kDirectional, Vector3(100, 0, 0), 0);
    // The omni light at (4, 5, 6) with reach 3 lies far from x 50 to 60, so only the directional
    // light is left; once the hook's frustum is forgotten, both count again.
    const Vector3 min(50, -1, -1), max(60, 1, 1);
    const MatriX4 identity;
    CAABB far(&min, &max, &identity);
    CLightOnUpdateFrustum hook;
    hook.OnUpdateFrustum(m_core, &far, 0);
    EXPECT_EQ(CullLights(), 1u);
    CLightOnUpdateFrustum::Forget();
    EXPECT_EQ(CullLights(), 2u);

    // A kind the device does not know still registers; a node without a
    // light does not.
    AddLight(9, Vector3(0, 0, 0), 1);
    (new CLightNode(m_core))->SetParent(m_root);
    // Omni, directional and the kind-9 light make 3; the node with no light adds none.
    EXPECT_EQ(CullLights(), 3u);
}

TEST_F(LightSceneTest, ScissoredLightsAreSkippedWithoutADevice) {
    CLightNode* omni = AddLight(LLight::kOmni, Vector3(0, 0, 0), 3);
    // Turning the scissor on makes the root need device matrices, and this core supplies no
    // device, so the light is dropped.
    omni->GetLight()->Handle()->scissor = 1;
    EXPECT_EQ(CullLights(), 0u) << "no device to read the matrices from";
}

TEST_F(LightSceneTest, LightIsSavedAfterTheChildrenAndClonesAsACopy) {
    CLightNode* node = AddLight(LLight::kSpot, Vector3(1, 2, 3), 20);
    node->SetName("torch");
    EXPECT_STREQ(node->GetLight()->Name(), "torch") << "the light keeps the node's name";
    LLight* record = node->GetLight()->Handle();
    record->diffuse = Vector4(1, 0.5f, 0, 1);
    record->names = {"hero"};
    record->listMode = LLight::kIncludeList;
    INode3D* child = nullptr;
    m_core->GetFactoryManager()->Query(reinterpret_cast<IUnknow**>(&child), ClassId::NullNode, nullptr);
    ASSERT_NE(child, nullptr);
    child->SetName("flame");
    child->SetParent(node);

    auto* file = new TestKit::MemoryFile();
    ASSERT_TRUE(node->Save(file));
    // Rewound so that Load reads from the first byte written by Save.
    file->Seek(0, 0);
    auto* loaded = new CLightNode(m_core);
    ASSERT_TRUE(loaded->Load(file));
    file->Release();
    ASSERT_NE(loaded->GetLight(), nullptr);
    EXPECT_STREQ(loaded->GetLight()->Name(), "torch");
    EXPECT_EQ(loaded->GetLight()->GetKind(), LLight::kSpot);
    EXPECT_EQ(loaded->GetLight()->Handle()->diffuse.y, 0.5f);
    EXPECT_TRUE(loaded->GetLight()->AffectsNode("hero"));
    EXPECT_NE(loaded->GetChild("flame"), nullptr);
    // The translation sits in _14, _24 and _34, so _24 is the y of (1, 2, 3).
    EXPECT_EQ(loaded->GetObjectTM()._24, 2.0f);
    loaded->Release();

    INode3D* copy = nullptr;
    ASSERT_TRUE(node->Clone(&copy));
    auto* lightCopy = dynamic_cast<CLightNode*>(copy);
    ASSERT_NE(lightCopy, nullptr);
    ASSERT_NE(lightCopy->GetLight(), nullptr);
    // Unlike the fog node below, a cloned light node carries a copy of the light's settings, not a
    // default light.
    EXPECT_NE(lightCopy->GetLight(), node->GetLight()) << "a copy of the light, not the same one";
    EXPECT_EQ(lightCopy->GetLight()->Handle()->diffuse.x, 1.0f);
    EXPECT_EQ(lightCopy->GetLight()->GetKind(), LLight::kSpot);
    copy->Release();
}

TEST_F(LightSceneTest, NodeWithoutALightLightsNothingAndSavesADefaultRecord) {
    CLightNode* node = AddLight(LLight::kOmni, Vector3(0, 0, 0), 5);
    // Clears the light the helper gave the node, so culling finds nothing, while Save must still
    // write a record that Load accepts.
    node->SetLight(nullptr);
    EXPECT_EQ(node->GetLight(), nullptr);
    EXPECT_EQ(CullLights(), 0u);
    auto* file = new TestKit::MemoryFile();
    ASSERT_TRUE(node->Save(file));
    file->Seek(0, 0);
    auto* loaded = new CLightNode(m_core);
    EXPECT_TRUE(loaded->Load(file));
    file->Release();
    loaded->Release();
}

TEST_F(LightSceneTest, FactoryGivesTheLightAndTheFogToNewNodes) {
    auto* light = new CLight();
    light->SetKind(LLight::kDirectional);
    // The factory reads its data argument as a pointer to an IUnknow pointer, so the light is
    // passed through its ILight base.
    IUnknow* data = static_cast<ILight*>(light);
    IUnknow* made = nullptr;
    ASSERT_EQ(m_core->GetFactoryManager()->Query(&made, ClassId::LightNode, &data), 0);
    auto* node = dynamic_cast<CLightNode*>(made);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetLight(), light);
    made->Release();
    light->Release();

    auto* fog = new CFog();
    data = static_cast<IFog*>(fog);
    ASSERT_EQ(m_core->GetFactoryManager()->Query(&made, ClassId::FogNode, &data), 0);
    auto* fogNode = dynamic_cast<IFogNode*>(made);
    ASSERT_NE(fogNode, nullptr);
    EXPECT_EQ(fogNode->GetFog(), fog);
    made->Release();
    fog->Release();
}

TEST(Fog, RecordRoundTripsAndShortRecordsAreRefused) {
    CFog fog;
    fog.Handle()->name = "mist";
    fog.Handle()->mode = 9729;
    fog.Handle()->color = Vector4(0.5f, 0.6f, 0.7f, 1);
    fog.Handle()->parameters = Vector3(10, 80, 0.02f);
    const std::string whole = SavedBytes(&fog);
    // Name 2 + 4, mode 4, colour 16 and parameters 12 make 38 bytes.
    EXPECT_EQ(whole.size(), (2 + 4) + 4 + 16 + 12);
    CFog loaded;
    // The bad case declares a name longer than the two bytes that follow; after it is refused, the
    // light must still hold the record loaded before.
    TestKit::ExpectBadBytesLoadEmpty(&loaded, whole, {{"name longer than the file", std::string("\x20\x00", 2) + "mi"}},
                                     [](CFog& f) { return f.Handle()->name == "mist" && f.Handle()->mode == 9729; });
    // The loaded fog still saves exactly as the original did after the refused load.
    EXPECT_EQ(SavedBytes(&loaded), whole);
}

TEST_F(LightSceneTest, FogNodeHandsItsFogToTheRootOfTheTreeItIsIn) {
    auto* node = new CFogNode(m_core);
    ASSERT_NE(node->GetFog(), nullptr) << "a fog node always has a fog";
    node->SetFog(nullptr);
    // Setting a null fog keeps a fog in place, so GetFog never returns null for this node.
    ASSERT_NE(node->GetFog(), nullptr);
    node->SetParent(m_root);
    CullLights();
    ASSERT_EQ(m_root->GetFogs()->size(), 1u);
    EXPECT_EQ(m_root->GetFogs()->front(), node->GetFog());

    // Moved into another environment, it reaches the new root and not the old one.
    auto* other = new CEnvironmentNode(m_core);
    node->SetParent(other);
    m_root->ClearEnvironment();
    // The other root is only culled, never updated; culling alone is enough to collect the fog of
    // the tree it is in.
    m_root->Cull(++m_stamp);
    other->Cull(++m_stamp);
    EXPECT_TRUE(m_root->GetFogs()->empty());
    EXPECT_EQ(other->GetFogs()->size(), 1u);

    // Clones keep their own default fog.
    node->GetFog()->Handle()->mode = 2048;
    INode3D* copy = nullptr;
    ASSERT_TRUE(node->Clone(&copy));
    auto* fogCopy = dynamic_cast<IFogNode*>(copy);
    ASSERT_NE(fogCopy, nullptr);
    EXPECT_NE(fogCopy->GetFog(), node->GetFog());
    // A clone gets a new default fog with mode 0, not a copy of the changed mode 2048.
    EXPECT_EQ(fogCopy->GetFog()->Handle()->mode, 0);
    copy->Release();
    other->Release();
}

}  // namespace
}  // namespace Vexa
