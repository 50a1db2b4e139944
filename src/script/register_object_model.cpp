// Script classes of the object model: IUnknow and IDataSL.

#include <luabind/luabind.hpp>

#include "script/registration.h"
#include "script/script_held.h"
#include "vexa/data_sl.h"
#include "vexa/file.h"

namespace Vexa::Script {

// Returns the two root interfaces that the other node and data classes name as bases.
luabind::scope RegisterObjectModel() {
    using namespace luabind;
    // Release is bound to ScriptRelease rather than straight to the object's own Release. AddRef
    // is not, so a script's AddRef and Release take different paths. Every class registered with
    // IUnknow or IDataSL as a base inherits these three methods.
    return class_<IUnknow>("IUnknow")
               .def("ClassID", &IUnknow::ClassID)
               .def("AddRef", &IUnknow::AddRef)
               .def("Release", &ScriptRelease),
           class_<IDataSL, IUnknow>("IDataSL")
               .def("Name", &IDataSL::Name)
               .def("Load", &IDataSL::Load)
               .def("Save", &IDataSL::Save);
}

}  // namespace Vexa::Script
