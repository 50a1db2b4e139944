#pragma once
// The == of script value classes. Lua hands == between any two engine
// objects to whichever operand's class defines it, in the original operand
// order, and == must answer, not fail: a value of another class is simply
// unequal. Registered as two overloads of "__eq": luabind prefers typed
// arguments over luabind::object ones, so same-class values reach the
// engine's own operator== and every other pairing falls to the second.

#include <luabind/object.hpp>

namespace Vexa::Script {

template <class T>
bool SameClassEquals(const T& a, const T& b) {
    return a == b;
}

inline bool OtherClassEquals(const luabind::object&, const luabind::object&) { return false; }

}  // namespace Vexa::Script
