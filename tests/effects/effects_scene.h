#pragma once
// A core with the modules a scene of files needs and the spatial index
// (module_core_test.h), for the tests of the water, projector and decal
// nodes: nodes made through the factory, scenes saved and loaded, flat
// surfaces and white materials at hand.

#include <list>

#include "geometry/terrain.h"
#include "io/scene_file.h"
#include "support/module_core_test.h"
#include "vexa/class_ids.h"
#include "vexa/factory_manager.h"

namespace Vexa::TestKit {

class EffectsSceneTest : public ModuleCoreTest {
protected:
    EffectsSceneTest() : ModuleCoreTest({"xml", "package", "resources", "device", "space"}) {}

    void SetUp() override {
        ModuleCoreTest::SetUp();
        if (HasFatalFailure()) return;
        WriteFile("white.xml",
                  "<M2><Property ID=\"Name\" Value=\"white\"/>"
                  "<Property ID=\"Diffuse\" Value=\"1.00;1.00;1.00;1.00\"/></M2>");
    }
    void TearDown() override {
        for (IUnknow* object : m_held) object->Release();
        m_held.clear();
        ModuleCoreTest::TearDown();
    }

    // A new object of the class (one reference, released at the end of the
    // test), cast to T; null when the factory makes none of that type.
    template <class T>
    T* Make(int classId) {
        IUnknow* made = nullptr;
        IUnknow* noData = nullptr;
        if (Core()->GetFactoryManager()->Query(&made, classId, &noData) != 0 || made == nullptr) return nullptr;
        m_held.push_back(made);
        return dynamic_cast<T*>(made);
    }
    // Hands the test's reference of object over to whoever holds it now.
    void Forget(IUnknow* object) { m_held.remove(object); }

    // A flat surface of size x size samples around a border of one, named
    // name, at height (one reference).
    static CTerrain* FlatSurface(const char* name, int size, float height = 0.0f) {
        const LTerrain record = LTerrain::Flat(name, size, 1, height);
        auto* surface = new CTerrain();
        surface->Set(&record);
        return surface;
    }

    std::list<IUnknow*> m_held;
};

}  // namespace Vexa::TestKit
