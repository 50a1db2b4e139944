#pragma once
// A core in a scratch folder with real sibling modules (by default XML
// documents, packages, resources and the headless device), the base of the
// fixtures for nodes that load and save scenes.

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "support/quiet_core.h"
#include "support/scene_archive.h"
#include "support/test_support.h"
#include "vexa/device.h"
#include "vexa/resource_manager.h"

namespace Vexa::TestKit {

class ModuleCoreTest : public testing::Test {
protected:
    explicit ModuleCoreTest(std::initializer_list<const char*> modules = {"xml", "package", "resources", "device"})
        : m_modules(modules) {}

    void SetUp() override {
        m_dir = std::make_unique<ScopedWorkDir>(testing::UnitTest::GetInstance()->current_test_info()->name());
        std::string list;
        for (const char* module : m_modules) list += EngineModulePath(module) + "\n";
        WriteFile("modules.win32", list);
        m_core = std::make_unique<QuietCore>();
        ASSERT_NE(Manager(), nullptr);
        ASSERT_NE(Device(), nullptr);
        ASSERT_TRUE(Device()->IsReady()) << "no OpenGL context";
    }
    void TearDown() override {
        m_core.reset();
        m_dir.reset();
    }

    ICore* Core() const { return m_core->get(); }
    I3Device* Device() const { return (*m_core)->Get3Device(); }
    IResourceManager* Manager() const { return (*m_core)->GetResourceManager(); }
    // The scene archive of the scene file at path (one reference), or null.
    IM2Archive* LoadScene(const char* path) { return OpenSceneArchive(Core(), path); }

    std::unique_ptr<ScopedWorkDir> m_dir;
    std::unique_ptr<QuietCore> m_core;

private:
    std::vector<const char*> m_modules;
};

}  // namespace Vexa::TestKit
