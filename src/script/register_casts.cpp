// The To... casts of the object model and the node tree; each area that
// registers further classes registers its own casts beside them.

#include <luabind/luabind.hpp>

#include "io/file.h"
#include "script/cast.h"
#include "script/registration.h"
#include "vexa/file.h"
#include "vexa/node.h"

namespace Vexa::Script {

luabind::scope RegisterCasts() {
    return Cast<INode3D>("ToINode3D"),
           Cast<IFile>("ToIFile"),
           Cast<cFile>("ToFile");
}

}  // namespace Vexa::Script
