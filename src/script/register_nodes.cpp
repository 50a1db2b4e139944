// Script classes of the node interfaces: IGhost and INode3D.

#include <lua.hpp>

#include <luabind/luabind.hpp>

#include "scene/bounds/aabb.h"
#include "script/list_table.h"
#include "script/registration.h"
#include "vexa/node.h"
#include "vexa/xml.h"

namespace Vexa::Script {

namespace {

// Taken by reference: luabind refuses a nil self for a reference.
luabind::object Children(INode3D& node, lua_State* L) { return ListTable<INode3D>(L, node.GetChildren()); }

}  // namespace

// luabind looks up each base class when registering a derived one. IGhost therefore comes before
// INode3D in this scope, and IDataSL has to be registered before this scope.
luabind::scope RegisterNodes() {
    using namespace luabind;
    // GetChildren goes through Children, which hands the node's GetChildren list to ListTable and
    // returns the resulting Lua object instead of the raw list. Every other method binds the
    // INode3D or IGhost member directly, so the transform getters and setters act on the node
    // itself.
    return class_<IGhost, IDataSL>("IGhost")
               .def("IsVisible", &IGhost::IsVisible)
               .def("SetVisible", &IGhost::SetVisible)
               .def("TestVisible", &IGhost::TestVisible),
           class_<INode3D, IGhost>("INode3D")
               .def("Name", &INode3D::Name)
               .def("GetID", &INode3D::GetID)
               .def("GetAABB", &INode3D::GetAABB)
               .def("GetRoot", &INode3D::GetRoot)
               .def("GetParent", &INode3D::GetParent)
               .def("GetChild", &INode3D::GetChild)
               .def("GetChildren", &Children)
               .def("GetLocalTM", &INode3D::GetLocalTM)
               .def("GetParentNodeTM", &INode3D::GetParentNodeTM)
               .def("GetParentObjectTM", &INode3D::GetParentObjectTM)
               .def("GetObjectTM", &INode3D::GetObjectTM)
               .def("GetNodeTM", &INode3D::GetNodeTM)
               .def("SetName", &INode3D::SetName)
               .def("SetLocalTM", &INode3D::SetLocalTM)
               .def("SetNodeTM", &INode3D::SetNodeTM)
               .def("SetObjectTM", &INode3D::SetObjectTM)
               .def("SetParent", &INode3D::SetParent)
               .def("Intersect", &INode3D::Intersect)
               .def("Update", &INode3D::Update)
               .def("GetXML", &INode3D::GetXML);
}

}  // namespace Vexa::Script
