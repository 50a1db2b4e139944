// Skeleton scenes in their binary form: a skeleton with bones, bind-matrix
// bones and a mesh node saves and loads back whole; every truncation of
// the record, bones whose matrices are no numbers, and bytes flipped at
// random load to a defined result (false, the bad bone left out) without
// a crash or a NaN in a bone.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "animation/at_bone_node.h"
#include "animation/bone_node.h"
#include "animation/skeleton_node.h"
#include "scene/mesh_node.h"
#include "support/memory_file.h"
#include "support/quiet_core.h"
#include "support/test_support.h"

namespace Vexa {
namespace {

constexpr float kMarker = 123.5f;  // the upper bone's rest height, easy to find in the bytes

bool Finite(const MatriX4& m) {
    const float* values = &m._11;
    for (int i = 0; i < 16; ++i)
        if (!std::isfinite(values[i])) return false;
    return true;
}

// Every bone below node places itself with numbers.
void ExpectFiniteBones(INode3D* node, const std::string& what) {
    for (INode3D* child : *node->GetChildren()) {
        if (auto* bone = dynamic_cast<IBoneNode*>(child)) {
            MatriX4 pose, rest;
            EXPECT_TRUE(Finite(*bone->GetPoseMatrix(&pose)) && Finite(*bone->GetRestMatrix(&rest))) << what;
        }
        ExpectFiniteBones(child, what);
    }
}

class SkeletonFileTest : public testing::Test {
protected:
    void SetUp() override {
        m_dir = std::make_unique<TestKit::ScopedWorkDir>(testing::UnitTest::GetInstance()->current_test_info()->name());
        TestKit::WriteFile("modules.win32", "");
        m_core = std::make_unique<TestKit::QuietCore>();
        auto* skeleton = new CSkeletonNode(m_core->get());
        skeleton->SetName("arm");
        auto* upper = new CBoneNode(m_core->get());
        upper->SetName("upper");
        const MatriX4 rest = TranslationMatrix(0, kMarker, 0);
        upper->SetRestMatrix(&rest);
        upper->SetParent(skeleton);
        auto* bind = new CATBoneNode(m_core->get());
        bind->SetName("upper_bind");
        const MatriX4 inverse = TranslationMatrix(0, -kMarker, 0);
        bind->SetBindMatrix(&inverse);
        bind->SetParent(upper);
        auto* lower = new CBoneNode(m_core->get());
        lower->SetName("lower");
        lower->SetParent(upper);
        auto* mesh = new CMeshNode(m_core->get());
        mesh->SetName("skin");
        mesh->SetParent(skeleton);
        m_bytes = TestKit::SavedBytes(skeleton);
        skeleton->Release();
    }
    void TearDown() override {
        m_core.reset();
        m_dir.reset();
    }

    // A new skeleton loaded from bytes, and what Load answered.
    CSkeletonNode* Load(const std::string& bytes, bool* loaded) {
        auto* skeleton = new CSkeletonNode(m_core->get());
        auto* file = new TestKit::MemoryFile(bytes);
        *loaded = skeleton->Load(file);
        file->Release();
        return skeleton;
    }

    std::unique_ptr<TestKit::ScopedWorkDir> m_dir;
    std::unique_ptr<TestKit::QuietCore> m_core;
    std::string m_bytes;
};

TEST_F(SkeletonFileTest, ASavedSkeletonLoadsBackWhole) {
    bool loaded = false;
    CSkeletonNode* skeleton = Load(m_bytes, &loaded);
    ASSERT_TRUE(loaded);
    auto* upper = dynamic_cast<CBoneNode*>(skeleton->GetChild("upper"));
    auto* bind = dynamic_cast<CATBoneNode*>(skeleton->GetChild("upper_bind"));
    ASSERT_NE(upper, nullptr);
    ASSERT_NE(bind, nullptr);
    EXPECT_NE(dynamic_cast<CBoneNode*>(skeleton->GetChild("upper/lower")), nullptr);
    EXPECT_NE(dynamic_cast<CMeshNode*>(skeleton->GetChild("skin")), nullptr);
    MatriX4 rest;
    EXPECT_FLOAT_EQ(upper->GetRestMatrix(&rest)->_24, kMarker);
    EXPECT_FLOAT_EQ(bind->BindMatrix()._24, -kMarker);
    EXPECT_STREQ(bind->GetBonePath(), "upper/upper_bind");
    skeleton->Release();
}

TEST_F(SkeletonFileTest, TruncatedAndCorruptRecordsLoadToADefinedResult) {
    for (size_t length = 0; length < m_bytes.size(); ++length) {
        bool loaded = true;
        CSkeletonNode* skeleton = Load(m_bytes.substr(0, length), &loaded);
        // Either the load fails or the node whose record was cut is left out.
        NodeQueue nodes;
        EXPECT_TRUE(!loaded || skeleton->GetDescendants(&nodes, 0) < 4) << "cut at " << length;
        ExpectFiniteBones(skeleton, "cut at " + std::to_string(length));
        skeleton->Release();
    }

    // The upper bone's rest matrix made no number: that bone (and what
    // hangs below it) is left out, the rest of the skeleton loads.
    std::string notANumber = m_bytes;
    char marker[sizeof kMarker];
    std::memcpy(marker, &kMarker, sizeof kMarker);
    const size_t at = notANumber.find(std::string(marker, sizeof marker));
    ASSERT_NE(at, std::string::npos);
    const float nan = std::nanf("");
    std::memcpy(&notANumber[at], &nan, sizeof nan);
    bool loaded = false;
    CSkeletonNode* skeleton = Load(notANumber, &loaded);
    EXPECT_TRUE(loaded);
    EXPECT_EQ(skeleton->GetChild("upper"), nullptr);
    EXPECT_NE(skeleton->GetChild("skin"), nullptr);
    skeleton->Release();

    // Bytes flipped at random: whatever loads, nothing breaks.
    std::mt19937 random(5);
    for (int round = 0; round < 300; ++round) {
        std::string flipped = m_bytes;
        for (int i = 0; i < 4; ++i) flipped[random() % flipped.size()] = static_cast<char>(random());
        skeleton = Load(flipped, &loaded);
        ExpectFiniteBones(skeleton, "round " + std::to_string(round));
        DC_CONTEXT dc;
        dc.fElapsed = 0.1f;
        skeleton->Update(&dc, 0);
        skeleton->Release();
    }
}

}  // namespace
}  // namespace Vexa
