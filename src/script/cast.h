#pragma once
// The To... casts of scripts: the same object typed as another class of the
// engine's class tree when it is one, else nil. No reference is added.

#include <luabind/luabind.hpp>

#include "vexa/unknown.h"

namespace Vexa::Script {

template <class T>
T* CastTo(IUnknow* object) {
    return dynamic_cast<T*>(object);
}

template <class T>
luabind::scope Cast(const char* name) {
    return luabind::def(name, &CastTo<T>);
}

}  // namespace Vexa::Script
