#pragma once
// A core in a scratch folder with the real sibling modules (XML, packages,
// resources and the headless device), for tests of nodes that load and save
// scenes: nodes made by class id that the fixture releases, a top node to
// save them under, and scene archives loaded back.

#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <string>

#include "support/quiet_core.h"
#include "support/test_support.h"
#include "vexa/archive.h"
#include "vexa/class_ids.h"
#include "vexa/device.h"
#include "vexa/factory_manager.h"
#include "vexa/node.h"
#include "vexa/requests.h"

namespace Vexa::TestKit {

class ModuleSceneTest : public testing::Test {
protected:
    void SetUp() override {
        m_dir = std::make_unique<ScopedWorkDir>(testing::UnitTest::GetInstance()->current_test_info()->name());
        std::string list;
        for (const char* module : {"xml", "package", "resources", "device"}) list += EngineModulePath(module) + "\n";
        WriteFile("modules.win32", list);
        m_core = std::make_unique<QuietCore>();
        ASSERT_NE((*m_core)->GetResourceManager(), nullptr);
        ASSERT_NE((*m_core)->Get3Device(), nullptr);
        ASSERT_TRUE((*m_core)->Get3Device()->IsReady()) << "no OpenGL context";
    }
    void TearDown() override {
        for (INode3D* node : m_nodes) node->Release();
        m_core.reset();
        m_dir.reset();
    }

    // A node of classId made with data (null: none) and named name; the
    // fixture releases it. Null when the class is no Node.
    template <class Node>
    Node* MakeNode(int classId, const char* name, IUnknow* data = nullptr) {
        IUnknow* made = nullptr;
        EXPECT_EQ((*m_core)->GetFactoryManager()->Query(&made, classId, &data), 0);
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
    // The scene archive of the scene file at path (one reference), or null.
    IM2Archive* LoadScene(const char* path) {
        OpenRequest request;
        request.mode = 2;
        request.text = path;
        IUnknow* made = nullptr;
        if ((*m_core)->GetFactoryManager()->Query(&made, ClassId::M2Archive, &request) != 0) return nullptr;
        auto* archive = dynamic_cast<IM2Archive*>(made);
        if (archive == nullptr) made->Release();
        return archive;
    }

    std::list<INode3D*> m_nodes;
    std::unique_ptr<ScopedWorkDir> m_dir;
    std::unique_ptr<QuietCore> m_core;
};

}  // namespace Vexa::TestKit
