// Script classes of the bounding volumes: IAABB with its by-value queries,
// and CAABB, which scripts construct and own (collection releases the
// script's reference; an engine part that took its own keeps the box).

#include <luabind/luabind.hpp>

#include "scene/bounds/aabb.h"
#include "script/registration.h"
#include "script/script_held.h"

namespace Vexa::Script {

luabind::scope RegisterBounds() {
    using namespace luabind;
    return class_<IAABB, IUnknow>("IAABB")
               .def("GetLocalTM", &IAABB::GetLocalTM)
               .def("GetMinAfterTM", &IAABB::GetMinAfterTM)
               .def("GetMaxAfterTM", &IAABB::GetMaxAfterTM)
               .def("GetSizeAfterTM", &IAABB::GetSizeAfterTM),
           // The value form of the bounds constructor: nil for min, max or tm
           // is a script error rather than a silently empty box.
           class_<CAABB, IAABB, ScriptHeld<CAABB>>("CAABB")
               .def(constructor<>())
               .def(constructor<const Vector3&, const Vector3&, const MatriX4&>());
}

}  // namespace Vexa::Script
