// Script classes of projected textures: IProjectorNode (SetTexture) and the
// decal, DecalNode (SetRadius), with their casts ToIProjectorNode and
// ToDecalNode. Water nodes are reached as mesh nodes.

#include <luabind/luabind.hpp>

#include "effects/decal_node.h"
#include "script/cast.h"
#include "script/registration.h"
#include "vexa/projector_node.h"
#include "vexa/render.h"

namespace Vexa::Script {

luabind::scope RegisterProjectors() {
    using namespace luabind;
    return class_<IProjectorNode, INode3D>("IProjectorNode").def("SetTexture", &IProjectorNode::SetTexture),
           class_<CDecalNode, IProjectorNode>("DecalNode").def("SetRadius", &CDecalNode::SetRadius),
           Cast<IProjectorNode>("ToIProjectorNode"),
           Cast<CDecalNode>("ToDecalNode");
}

}  // namespace Vexa::Script
