// Script classes of the engine's own shapes and helpers: CSphereNode (made
// by scripts with a core), CallbackNode, IPointNode, AABBHelpNode,
// LineHelpNode, and their casts.

#include <luabind/luabind.hpp>

#include "scene/callback_node.h"
#include "scene/help_nodes.h"
#include "scene/sphere_node.h"
#include "script/cast.h"
#include "script/registration.h"
#include "script/script_held.h"
#include "vexa/callbacks.h"
#include "vexa/point_node.h"

namespace Vexa::Script {

// Returns the helper node classes and their casts in one scope. All of them derive from INode3D,
// so they also carry its methods.
luabind::scope RegisterPrimitives() {
    using namespace luabind;
    // Only CSphereNode has a constructor, taking an ICore pointer, and only it uses ScriptHeld as
    // holder. The help nodes, CallbackNode and IPointNode cannot be built by scripts and are
    // reached from existing nodes through the casts listed last. Both help nodes offer Clear, Add
    // and Remove, but only LineHelpNode has Set.
    return class_<CLineHelpNode, INode3D>("LineHelpNode")
               .def("Clear", &CLineHelpNode::Clear)
               .def("Add", &CLineHelpNode::Add)
               .def("Set", &CLineHelpNode::Set)
               .def("Remove", &CLineHelpNode::Remove),
           class_<CAABBHelpNode, INode3D>("AABBHelpNode")
               .def("Clear", &CAABBHelpNode::Clear)
               .def("Add", &CAABBHelpNode::Add)
               .def("Remove", &CAABBHelpNode::Remove),
           class_<CSphereNode, INode3D, ScriptHeld<CSphereNode>>("CSphereNode")
               .def(constructor<ICore*>())
               .def("SetColor", &CSphereNode::SetColor),
           class_<CallbackNode, INode3D>("CallbackNode").def("SetCallback", &CallbackNode::SetCallback),
           class_<IPointNode, INode3D>("IPointNode"),
           Cast<CSphereNode>("ToSphereNode"),
           Cast<CallbackNode>("ToCallbackNode"),
           Cast<IPointNode>("ToIPointNode"),
           Cast<CAABBHelpNode>("ToAABBHelpNode"),
           Cast<CLineHelpNode>("ToLineHelpNode");
}

}  // namespace Vexa::Script
