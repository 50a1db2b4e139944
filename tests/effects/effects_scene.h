#pragma once
// A core in a scratch folder with the modules a scene of files needs (XML
// documents, packages, resources and the real device) and the spatial
// index, for the tests of the
// water, projector and decal nodes: nodes made through the factory, scenes
// saved and loaded, flat surfaces and white materials at hand.

#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <string>

#include "support/scene_archive.h"
#include "geometry/terrain.h"
#include "io/scene_file.h"
#include "support/quiet_core.h"
#include "support/test_support.h"
#include "vexa/archive.h"
#include "vexa/class_ids.h"
#include "vexa/device.h"
#include "vexa/factory_manager.h"
#include "vexa/requests.h"
#include "vexa/resource_manager.h"

namespace Vexa::TestKit {

class EffectsSceneTest : public testing::Test {
protected:
    void SetUp() override {
        m_dir = std::make_unique<ScopedWorkDir>(testing::UnitTest::GetInstance()->current_test_info()->name());
        std::string list;
        for (const char* module : {"xml", "package", "resources", "device", "space"}) list += EngineModulePath(module) + "\n";
        WriteFile("modules.win32", list);
        m_core = std::make_unique<QuietCore>();
        ASSERT_NE((*m_core)->GetResourceManager(), nullptr);
        ASSERT_NE(Device(), nullptr);
        ASSERT_TRUE(Device()->IsReady()) << "no OpenGL context";
        WriteFile("white.xml",
                  "<M2><Property ID=\"Name\" Value=\"white\"/>"
                  "<Property ID=\"Diffuse\" Value=\"1.00;1.00;1.00;1.00\"/></M2>");
    }
    void TearDown() override {
        for (IUnknow* object : m_held) object->Release();
        m_held.clear();
        m_core.reset();
        m_dir.reset();
    }

    ICore* Core() const { return m_core->get(); }
    I3Device* Device() const { return (*m_core)->Get3Device(); }
    IResourceManager* Manager() const { return (*m_core)->GetResourceManager(); }

    // A new object of the class (one reference, released at the end of the
    // test), cast to T; null when the factory makes none of that type.
    template <class T>
    T* Make(int classId) {
        IUnknow* made = nullptr;
        IUnknow* noData = nullptr;
        if ((*m_core)->GetFactoryManager()->Query(&made, classId, &noData) != 0 || made == nullptr) return nullptr;
        m_held.push_back(made);
        return dynamic_cast<T*>(made);
    }
    // Hands the test's reference of object over to whoever holds it now.
    void Forget(IUnknow* object) { m_held.remove(object); }

    // A flat surface of size x size samples around a border of one, named
    // name, at height (one reference).
    static CTerrain* FlatSurface(const char* name, int size, float height = 0.0f) {
        LTerrain record;
        record.name = name;
        record.size = size;
        record.border = 1;
        record.heights.assign(size_t(size) * size_t(size), height);
        auto* surface = new CTerrain();
        surface->Set(&record);
        return surface;
    }

    // The scene archive of the scene file at path (one reference), or null.
    IM2Archive* LoadScene(const char* path) { return TestKit::OpenSceneArchive(Core(), path); }

    std::list<IUnknow*> m_held;
    std::unique_ptr<ScopedWorkDir> m_dir;
    std::unique_ptr<QuietCore> m_core;
};

}  // namespace Vexa::TestKit
