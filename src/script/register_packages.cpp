// Script classes of packages and archives: IPackage and IM2Archive, made by
// sibling modules, and the main module's package holder as IMyArchive and
// MyArchive, with the cast ToArchive that turns an object made by id (30002)
// into an archive.

#include <luabind/luabind.hpp>

#include "io/my_archive.h"
#include "script/cast.h"
#include "script/registration.h"
#include "vexa/archive.h"
#include "vexa/file.h"
#include "vexa/node.h"
#include "vexa/package.h"

namespace Vexa::Script {

luabind::scope RegisterPackages() {
    using namespace luabind;
    // IPackage:Open, IMyArchive:Open and the archives' objects hand the
    // caller a reference that the script balances with Release.
    return class_<IPackage, IUnknow>("IPackage")
               .def("Open", &IPackage::Open),
           class_<IM2Archive, IUnknow>("IM2Archive")
               .def("GetNode", &IM2Archive::GetNode),
           class_<IMyArchive, IUnknow>("IMyArchive")
               .def("SetPackage", &IMyArchive::SetPackage)
               .def("Open", &IMyArchive::Open)
               .def("ToString", &IMyArchive::ToString),
           // No constructor: scripts get archives from CreateClass(30002).
           class_<CMyArchive, IMyArchive>("MyArchive"),
           Cast<IMyArchive>("ToArchive");
}

}  // namespace Vexa::Script
