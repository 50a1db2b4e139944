// Script classes of mesh data: LMesh (the record, opaque to scripts),
// IMesh with Handle and the mesh space constants, CMesh, which scripts
// construct and own (collection releases the script's reference; an engine
// part that took its own keeps the mesh), IGeometryStream (the device's
// geometry objects that mesh nodes list) and the cast ToMesh.

#include <luabind/luabind.hpp>

#include "geometry/mesh.h"
#include "script/cast.h"
#include "script/registration.h"
#include "script/script_held.h"
#include "vexa/render.h"

namespace Vexa::Script {

luabind::scope RegisterMesh() {
    using namespace luabind;
    return class_<LMesh>("LMesh"),
           class_<IMesh, IDataSL>("IMesh")
               .def("Handle", &IMesh::Handle)
               .enum_("constants")[
                   value("Compute", IMesh::Space::Compute),
                   value("Entire", IMesh::Space::Entire),
                   value("Original", IMesh::Space::Original),
                   value("Local", IMesh::Space::Local),
                   value("World", IMesh::Space::World)
               ],
           class_<CMesh, IMesh, ScriptHeld<CMesh>>("CMesh")
               .def(constructor<>())
               .def("GetFaceCount", &CMesh::GetFaceCount)
               .def("GetVertexCount", &CMesh::GetVertexCount),
           class_<IGeometryObject, IUnknow>("IGeometryStream"),
           Cast<CMesh>("ToMesh");
}

}  // namespace Vexa::Script
