// Script classes of packages and scene archives made by sibling modules.

#include <luabind/luabind.hpp>

#include "script/registration.h"
#include "vexa/archive.h"
#include "vexa/file.h"
#include "vexa/node.h"
#include "vexa/package.h"

namespace Vexa::Script {

luabind::scope RegisterPackages() {
    using namespace luabind;
    return class_<IPackage, IUnknow>("IPackage")
               .def("Open", &IPackage::Open),
           class_<IM2Archive, IUnknow>("IM2Archive")
               .def("GetNode", &IM2Archive::GetNode);
}

}  // namespace Vexa::Script
