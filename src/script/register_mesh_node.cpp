// Script classes of geometry nodes: IGeometryNode and IMeshNode (the mesh,
// the node's stream list, and our additions SetMesh, LoadMesh and
// GetMeshFile, which serve water nodes' surface files too), with the casts ToIGeometryNode and ToIMeshNode.

#include <luabind/luabind.hpp>

#include "effects/water_node.h"
#include "scene/mesh_node.h"
#include "script/cast.h"
#include "script/list_table.h"
#include "script/registration.h"
#include "vexa/mesh.h"
#include "vexa/mesh_node.h"
#include "vexa/render.h"

namespace Vexa::Script {

namespace {

// The methods below take their node by reference: luabind refuses a nil self
// for a reference, where a pointer would reach them as null.
luabind::object StreamTable(IMeshNode& node, lua_State* L) { return ListTable<IGeometryObject>(L, node.GetStream()); }

// Names the node's mesh file (a water node's surface data file) and asks
// the resource system for it: the data arrives at once or with a later
// frame of the window (or the resource manager's Update). False for a node
// that keeps no such file.
bool LoadMesh(IMeshNode& node, const char* path) {
    if (path == nullptr) return false;
    if (auto* water = dynamic_cast<CWaterNode*>(&node)) {
        water->SetSurfacePath(path);
        return water->RequestResources();
    }
    auto* meshNode = dynamic_cast<CMeshNode*>(&node);
    if (meshNode == nullptr) return false;
    meshNode->SetMeshPath(path);
    return meshNode->RequestResources();
}

// The node's mesh file (a water node's surface file), "" when it has none.
const char* GetMeshFile(IMeshNode& node) {
    if (auto* water = dynamic_cast<CWaterNode*>(&node)) return water->SurfacePath().c_str();
    auto* meshNode = dynamic_cast<CMeshNode*>(&node);
    return meshNode != nullptr ? meshNode->MeshPath().c_str() : "";
}

}  // namespace

luabind::scope RegisterMeshNodes() {
    using namespace luabind;
    return class_<IGeometryNode, INode3D>("IGeometryNode"),
           class_<IMeshNode, IGeometryNode>("IMeshNode")
               .def("GetMesh", &IMeshNode::GetMesh)
               .def("GetStream", &StreamTable)
               .def("SetMesh", &IMeshNode::SetMesh)
               .def("LoadMesh", &LoadMesh)
               .def("GetMeshFile", &GetMeshFile),
           Cast<IGeometryNode>("ToIGeometryNode"),
           Cast<IMeshNode>("ToIMeshNode");
}

}  // namespace Vexa::Script
