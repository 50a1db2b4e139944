// Script classes of the structural and camera nodes and the update context,
// with their casts.

#include <luabind/luabind.hpp>

#include "scene/environment_node.h"
#include "script/cast.h"
#include "script/registration.h"
#include "vexa/camera.h"
#include "vexa/scene_nodes.h"

namespace Vexa::Script {

// Returns the update context record, four node classes with no methods of their own, and their
// casts.
luabind::scope RegisterSceneNodes() {
    using namespace luabind;
    // DC_CONTEXT has a default constructor and a writable fElapsed, so a script can build a
    // context itself. The node classes add nothing beyond INode3D; CEnvironmentNode and
    // IEnvironmentNode each get their own cast.
    return class_<DC_CONTEXT>("DC_CONTEXT")
               .def(constructor<>())
               .def_readwrite("fElapsed", &DC_CONTEXT::fElapsed),
           class_<ISceneNode, INode3D>("ISceneNode"),
           class_<IEnvironmentNode, INode3D>("IEnvironmentNode"),
           class_<CEnvironmentNode, IEnvironmentNode>("CEnvironmentNode"),
           class_<ICameraNode, INode3D>("ICameraNode"),
           Cast<ISceneNode>("ToISceneNode"),
           Cast<ICameraNode>("ToICameraNode"),
           Cast<IEnvironmentNode>("ToIEnvironmentNode"),
           Cast<CEnvironmentNode>("ToEnvironmentNode");
}

}  // namespace Vexa::Script
