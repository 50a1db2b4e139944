// Script classes of terrain data: LTerrain (the record, opaque to scripts;
// scripts hand it on, for example to the physics module), ITerrain with
// Handle and GetMesh, and CTerrain, which scripts construct and own
// (collection releases the script's reference; an engine part that took its
// own keeps the terrain).

#include <luabind/luabind.hpp>

#include "geometry/terrain.h"
#include "script/registration.h"
#include "script/script_held.h"
#include "vexa/mesh.h"

namespace Vexa::Script {

luabind::scope RegisterTerrain() {
    using namespace luabind;
    return class_<LTerrain>("LTerrain"),
           class_<ITerrain, IDataSL>("ITerrain")
               .def("Handle", &ITerrain::Handle)
               .def("GetMesh", &ITerrain::GetMesh),
           class_<CTerrain, ITerrain, ScriptHeld<CTerrain>>("CTerrain")
               .def(constructor<>());
}

}  // namespace Vexa::Script
