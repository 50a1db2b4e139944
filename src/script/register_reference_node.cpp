// Script class ReferenceNode (a node that shows another stored scene) with
// GetReferenceFile and SetReferenceFile, and the cast ToReferenceNode.

#include <luabind/luabind.hpp>

#include "scene/reference_node.h"
#include "script/cast.h"
#include "script/registration.h"

namespace Vexa::Script {

luabind::scope RegisterReferenceNodes() {
    using namespace luabind;
    return class_<CReferenceNode, INode3D>("ReferenceNode")
               .def("GetReferenceFile", &CReferenceNode::GetReferenceFile)
               .def("SetReferenceFile", &CReferenceNode::SetReferenceFile),
           Cast<CReferenceNode>("ToReferenceNode");
}

}  // namespace Vexa::Script
