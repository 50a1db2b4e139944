// Script classes of the resource manager (IResourceManager and its budget,
// ResourceBudget) and the global SaveScene, which writes a tree as a scene
// file that ILogicSystem:CreateArchive loads back.

#include <luabind/luabind.hpp>

#include "io/scene_file.h"
#include "script/registration.h"
#include "script/script_core.h"
#include "vexa/node.h"
#include "vexa/resource_manager.h"

namespace Vexa::Script {

namespace {

bool SaveScene(INode3D* top, const char* path) { return SaveSceneFile(LookUpCore(), top, path); }

// The methods below take their object by reference: luabind refuses a nil
// self for a reference, where a pointer would reach the engine as null.
ResourceBudget GetBudget(IResourceManager& manager) {
    ResourceBudget budget;
    manager.GetBudget(&budget);
    return budget;
}

void SetBudget(IResourceManager& manager, const ResourceBudget& budget) { manager.SetBudget(&budget); }

}  // namespace

luabind::scope RegisterResources() {
    using namespace luabind;
    return class_<ResourceBudget>("ResourceBudget")
               .def(constructor<>())
               .def_readwrite("frameMilliseconds", &ResourceBudget::frameMilliseconds)
               .def_readwrite("idleSeconds", &ResourceBudget::idleSeconds)
               .def_readwrite("memoryBytes", &ResourceBudget::memoryBytes),
           class_<IResourceManager, IUnknow>("IResourceManager")
               .def("Update", &IResourceManager::Update)
               .def("SetSynchronous", &IResourceManager::SetSynchronous)
               .def("GetPendingCount", &IResourceManager::GetPendingCount)
               .def("GetLoadedBytes", &IResourceManager::GetLoadedBytes)
               .def("GetResourceCount", &IResourceManager::GetResourceCount)
               .def("GetBudget", &GetBudget)
               .def("SetBudget", &SetBudget),
           def("SaveScene", &SaveScene);
}

}  // namespace Vexa::Script
