// Script classes of splines and the spatial index: ISpline (the spline
// module's splines, which scripts shape point by point), ISplineNode with
// SetSpline, ISpaceNode with its query modes "All" and "Visibled", and the
// casts ToISpline and ToISplineNode.

#include <luabind/luabind.hpp>

#include "effects/spline_node.h"
#include "script/cast.h"
#include "script/registration.h"
#include "vexa/mesh.h"
#include "vexa/space_node.h"
#include "vexa/spline.h"

namespace Vexa::Script {

namespace {

// Bound by reference: a nil self is a Lua error, not a null call.
void SetSpline(ISplineNode& node, ISpline* spline) {
    if (auto* splineNode = dynamic_cast<CSplineNode*>(&node)) splineNode->SetSpline(spline);
}

}  // namespace

luabind::scope RegisterSplines() {
    using namespace luabind;
    return class_<ISpaceNode, INode3D>("ISpaceNode")
               .enum_("constants")[
                   value("All", ISpaceNode::Mode::All),
                   value("Visibled", ISpaceNode::Mode::Visibled)
               ],
           class_<ISplineNode, INode3D>("ISplineNode")
               .def("GetSpline", &ISplineNode::GetSpline)
               .def("SetSpline", &SetSpline),
           class_<ISpline, IDataSL>("ISpline")
               .def("GetMesh", &ISpline::GetMesh)
               .def("GetKind", &ISpline::GetKind)
               .def("SetKind", &ISpline::SetKind)
               .def("GetSegments", &ISpline::GetSegments)
               .def("SetSegments", &ISpline::SetSegments)
               .def("GetWidth", &ISpline::GetWidth)
               .def("SetWidth", &ISpline::SetWidth)
               .def("GetPointCount", &ISpline::GetPointCount)
               .def("GetPoint", &ISpline::GetPoint)
               .def("AddPoint", &ISpline::AddPoint)
               .def("ClearPoints", &ISpline::ClearPoints),
           Cast<ISplineNode>("ToISplineNode"),
           Cast<ISpline>("ToISpline");
}

}  // namespace Vexa::Script
