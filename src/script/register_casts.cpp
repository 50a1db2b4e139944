// The To... casts: the same object typed as another interface when it is
// one (a run-time type test across the class tree), else nil. No reference
// is added.

#include <luabind/luabind.hpp>

#include "script/registration.h"
#include "vexa/unknown.h"

namespace Vexa::Script {

namespace {

template <class T>
T* CastTo(IUnknow* object) {
    return dynamic_cast<T*>(object);
}

template <class T>
luabind::scope Cast(const char* name) {
    return luabind::def(name, &CastTo<T>);
}

}  // namespace

luabind::scope RegisterCasts() {
    return luabind::scope();
}

}  // namespace Vexa::Script
