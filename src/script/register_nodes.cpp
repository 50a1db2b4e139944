// Script classes of the node interfaces.

#include <luabind/luabind.hpp>

#include "script/registration.h"
#include "vexa/node.h"

namespace Vexa::Script {

luabind::scope RegisterNodes() {
    using namespace luabind;
    return class_<IGhost, IDataSL>("IGhost"),
           class_<INode3D, IGhost>("INode3D");
}

}  // namespace Vexa::Script
