// Script classes of geometry nodes: IGeometryNode and IMeshNode (the mesh
// and the node's stream list), with the casts ToIGeometryNode and
// ToIMeshNode.

#include <luabind/luabind.hpp>

#include "script/cast.h"
#include "script/list_table.h"
#include "script/registration.h"
#include "vexa/mesh.h"
#include "vexa/mesh_node.h"
#include "vexa/render.h"

namespace Vexa::Script {

namespace {

luabind::object StreamTable(IMeshNode* node, lua_State* L) { return ListTable<IGeometryObject>(L, node->GetStream()); }

}  // namespace

luabind::scope RegisterMeshNodes() {
    using namespace luabind;
    return class_<IGeometryNode, INode3D>("IGeometryNode"),
           class_<IMeshNode, IGeometryNode>("IMeshNode")
               .def("GetMesh", &IMeshNode::GetMesh)
               .def("GetStream", &StreamTable),
           Cast<IGeometryNode>("ToIGeometryNode"),
           Cast<IMeshNode>("ToIMeshNode");
}

}  // namespace Vexa::Script
