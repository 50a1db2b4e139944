#pragma once
// A core with the real sibling modules (module_core_test.h), for tests of
// nodes that load and save scenes: nodes made by class id that the fixture
// releases, a top node to save them under, and scene archives loaded back.

#include <list>

#include "support/module_core_test.h"
#include "vexa/class_ids.h"
#include "vexa/factory_manager.h"
#include "vexa/node.h"

namespace Vexa::TestKit {

class ModuleSceneTest : public ModuleCoreTest {
protected:
    void TearDown() override {
        for (INode3D* node : m_nodes) node->Release();
        m_nodes.clear();
        ModuleCoreTest::TearDown();
    }

    // A node of classId made with data (null: none) and named name; the
    // fixture releases it. Null when the class is no Node.
    template <class Node>
    Node* MakeNode(int classId, const char* name, IUnknow* data = nullptr) {
        IUnknow* made = nullptr;
        EXPECT_EQ(Core()->GetFactoryManager()->Query(&made, classId, &data), 0);
        auto* node = dynamic_cast<Node*>(made);
        EXPECT_NE(node, nullptr);
        if (node == nullptr) return nullptr;
        node->SetName(name);
        m_nodes.push_back(node);
        return node;
    }
    // A new null node that takes node as its child.
    INode3D* NewTopWith(INode3D* node) {
        INode3D* top = MakeNode<INode3D>(ClassId::NullNode, "");
        node->SetParent(top);
        m_nodes.remove(node);  // the tree holds it now
        return top;
    }

    std::list<INode3D*> m_nodes;
};

}  // namespace Vexa::TestKit
