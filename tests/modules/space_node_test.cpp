// The space module's spatial index node inside a core that loaded it: its
// answers against a walk of the same subtree through random moves, hides,
// additions and removals, the volumes at its edges, and nodes that leave
// the subtree.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <set>
#include <vector>

#include "scene/bounds/aabb.h"
#include "scene/null_node.h"
#include "support/quiet_core.h"
#include "support/test_support.h"
#include "vexa/class_ids.h"
#include "vexa/factory_manager.h"
#include "vexa/math.h"
#include "vexa/space_node.h"

namespace Vexa {
namespace {

MatriX4 Translation(float x, float y, float z) {
    MatriX4 m;
    m._14 = x, m._24 = y, m._34 = z;
    return m;
}

// A volume from min to max in world space (owned by the test).
struct Volume {
    Volume(Vector3 min, Vector3 max) { box.Set(&min, &max, &identity); }
    MatriX4 identity;
    CAABB box;
};

class SpaceNodeTest : public testing::Test {
protected:
    void SetUp() override {
        m_dir = std::make_unique<TestKit::ScopedWorkDir>(testing::UnitTest::GetInstance()->current_test_info()->name());
        TestKit::WriteFile("modules.win32", TestKit::EngineModulePath("space") + "\n");
        m_core = std::make_unique<TestKit::QuietCore>();
        IUnknow* made = nullptr;
        int zero = 0;
        ASSERT_EQ((*m_core)->GetFactoryManager()->Query(&made, ClassId::SpaceNode, &zero), 0);
        m_space = dynamic_cast<ISpaceNode*>(made);
        ASSERT_NE(m_space, nullptr) << "class 216 is a space node";
    }
    void TearDown() override {
        if (m_space != nullptr) m_space->Release();
        m_core.reset();
        m_dir.reset();
    }

    // A plain node (unit box around its origin) at (x, y, z) under parent.
    INode3D* Add(INode3D* parent, float x, float y, float z) {
        INode3D* node = new CNullNode3D(m_core->get());
        node->SetParent(parent);
        const MatriX4 at = Translation(x, y, z);
        node->SetLocalTM(&at);
        return node;
    }
    void Update(INode3D* node) {
        DC_CONTEXT dc;
        node->Update(&dc, 0);
    }
    std::set<INode3D*> Query(const Volume& volume, int mode) {
        NodeList out;
        const int added = m_space->Query(&out, const_cast<CAABB*>(&volume.box), mode);
        EXPECT_EQ(added, static_cast<int>(out.size()));
        std::set<INode3D*> unique(out.begin(), out.end());
        EXPECT_EQ(unique.size(), out.size()) << "a node is listed once";
        return unique;
    }
    // What a walk of the subtree finds: every node whose world box meets the
    // volume's bounds, with Visibled only those seen through visible parents.
    std::set<INode3D*> Walk(const Volume& volume, int mode) {
        std::set<INode3D*> found;
        const Vector3 vmin = const_cast<CAABB&>(volume.box).GetMinAfterTM();
        const Vector3 vmax = const_cast<CAABB&>(volume.box).GetMaxAfterTM();
        std::vector<std::pair<INode3D*, bool>> stack;
        for (INode3D* child : *m_space->GetChildren()) stack.push_back({child, true});
        while (!stack.empty()) {
            auto [node, seen] = stack.back();
            stack.pop_back();
            seen = seen && node->IsVisible();
            CAABB box;
            if (node->GetAABB(&box, 0) && (mode == ISpaceNode::Mode::All || seen)) {
                const Vector3 min = box.GetMinAfterTM(), max = box.GetMaxAfterTM();
                if (min.x <= vmax.x && vmin.x <= max.x && min.y <= vmax.y && vmin.y <= max.y && min.z <= vmax.z &&
                    vmin.z <= max.z)
                    found.insert(node);
            }
            for (INode3D* child : *node->GetChildren()) stack.push_back({child, seen});
        }
        return found;
    }

    std::unique_ptr<TestKit::ScopedWorkDir> m_dir;
    std::unique_ptr<TestKit::QuietCore> m_core;
    ISpaceNode* m_space = nullptr;
};

TEST_F(SpaceNodeTest, AnswersWhatAWalkFindsThroughEveryChangeOfTheSubtree) {
    std::mt19937 random(11);
    std::uniform_real_distribution<float> at(-40.0f, 40.0f), size(0.0f, 25.0f);
    std::vector<INode3D*> nodes;
    for (int i = 0; i < 400; ++i) {
        INode3D* parent = nodes.empty() || i % 3 == 0 ? static_cast<INode3D*>(m_space) : nodes[random() % nodes.size()];
        nodes.push_back(Add(parent, at(random), at(random), at(random)));
    }
    INode3D* outside = new CNullNode3D(m_core->get());  // a tree of its own
    // Updated from a plain node of the engine above it, whose walks lay the
    // tree out once its shape holds still.
    INode3D* top = new CNullNode3D(m_core->get());
    m_space->SetParent(top);
    for (int step = 0; step < 25; ++step) {
        SCOPED_TRACE(step);
        // Moves (a parent's move carries its subtree), hides and shows, a
        // node taken out of the subtree, a new one, one brought back.
        for (int m = 0; m < 8; ++m) {
            const MatriX4 to = Translation(at(random), at(random), at(random));
            nodes[random() % nodes.size()]->SetLocalTM(&to);
        }
        INode3D* toggled = nodes[random() % nodes.size()];
        toggled->SetVisible(!toggled->IsVisible());
        if (step % 3 == 0) nodes[random() % nodes.size()]->SetParent(outside);
        if (step % 3 == 1) nodes.push_back(Add(nodes[random() % nodes.size()], at(random), at(random), at(random)));
        if (step % 3 == 2 && !outside->GetChildren()->empty()) outside->GetChildren()->front()->SetParent(m_space);
        Update(top);
        if (step % 5 == 4) Update(top);  // a second walk over an unchanged shape
        for (int q = 0; q < 12; ++q) {
            const Vector3 min(at(random), at(random), at(random));
            const Volume volume(min, Vector3(min.x + size(random), min.y + size(random), min.z + size(random)));
            for (int mode : {ISpaceNode::Mode::All, ISpaceNode::Mode::Visibled}) {
                SCOPED_TRACE(mode);
                ASSERT_EQ(Query(volume, mode), Walk(volume, mode));
            }
        }
    }
    outside->Release();
    m_space->SetParent(nullptr);
    top->Release();
}

TEST_F(SpaceNodeTest, VolumesAtTheEdges) {
    INode3D* a = Add(m_space, 0, 0, 0);  // box -0.5..0.5
    INode3D* b = Add(m_space, 10, 0, 0);
    Update(m_space);
    struct Case {
        const char* what;
        Vector3 min, max;
        std::set<INode3D*> expected;
    };
    const Case cases[] = {
        {"a point inside a", {0.2f, 0.2f, 0.2f}, {0.2f, 0.2f, 0.2f}, {a}},
        {"a point on a's face", {0.5f, 0, 0}, {0.5f, 0, 0}, {a}},
        {"a point between them", {5, 0, 0}, {5, 0, 0}, {}},
        {"touching b's face", {-5, -1, -1}, {9.5f, 1, 1}, {a, b}},
        // A box keeps an inverted axis as a thin slab at its min: a negative
        // radius covers no more than the point it starts from.
        {"inside out from a", {0.2f, 0.2f, 0.2f}, {-20, -20, -20}, {a}},
        {"inside out from nowhere", {11, 1, 1}, {-1, -1, -1}, {}},
        {"far away", {100, 100, 100}, {101, 101, 101}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Query(Volume(c.min, c.max), ISpaceNode::Mode::All), c.expected);
    }
    NodeList out;
    const Volume all(Vector3(-100, -100, -100), Vector3(100, 100, 100));
    EXPECT_EQ(m_space->Query(nullptr, const_cast<CAABB*>(&all.box), ISpaceNode::Mode::All), 0);
    EXPECT_EQ(m_space->Query(&out, nullptr, ISpaceNode::Mode::All), 0);
    EXPECT_TRUE(out.empty());
}

TEST_F(SpaceNodeTest, FirstQueryIndexesAndMovesShowAfterTheNextUpdate) {
    INode3D* a = Add(m_space, 0, 0, 0);
    const Volume near(Vector3(-1, -1, -1), Vector3(1, 1, 1));
    EXPECT_EQ(Query(near, ISpaceNode::Mode::All), std::set<INode3D*>{a}) << "never updated: indexed at once";
    const MatriX4 away = Translation(50, 0, 0);
    a->SetLocalTM(&away);
    Update(m_space);
    EXPECT_TRUE(Query(near, ISpaceNode::Mode::All).empty());
    const Volume there(Vector3(49, -1, -1), Vector3(51, 1, 1));
    EXPECT_EQ(Query(there, ISpaceNode::Mode::All), std::set<INode3D*>{a});
    EXPECT_EQ(m_space->Refresh(), 1);
}

TEST_F(SpaceNodeTest, ANodeThatLeftAndEndedStaysValidUntilTheNextUpdate) {
    INode3D* a = Add(m_space, 0, 0, 0);
    Add(a, 0, 0, 0);
    Update(m_space);
    // Taken out and released by its owner before the space node updates
    // again: the index keeps it (and its child) alive and answers them as
    // they were; the next update lets them go.
    a->SetParent(nullptr);
    a->Release();
    const Volume near(Vector3(-1, -1, -1), Vector3(1, 1, 1));
    const std::set<INode3D*> stale = Query(near, ISpaceNode::Mode::All);
    EXPECT_EQ(stale.size(), 2u);
    for (INode3D* node : stale) EXPECT_STRNE(node->Name(), "(gone)");  // still objects (ASan would say otherwise)
    Update(m_space);
    EXPECT_TRUE(Query(near, ISpaceNode::Mode::All).empty());
    EXPECT_EQ(m_space->Refresh(), 0);
}

TEST_F(SpaceNodeTest, ClassAndFactory) {
    EXPECT_EQ(m_space->ClassID(), ClassId::SpaceNode);
    IUnknow* made = nullptr;
    EXPECT_EQ((*m_core)->GetFactoryManager()->Query(&made, ClassId::SpaceNode, nullptr), 0) << "no data pointer";
    ASSERT_NE(made, nullptr);
    made->Release();
}

}  // namespace
}  // namespace Vexa
