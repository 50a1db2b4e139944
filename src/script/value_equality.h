#pragma once
// The == of script value classes. Lua hands == between any two engine
// objects to whichever operand's class defines it, in the original operand
// order, and == must answer, not fail: a value of another class is simply
// unequal. Same-class values compare with the engine's own operator==.

#include <luabind/object.hpp>

namespace Vexa::Script {

template <class T>
bool ValueEquals(const luabind::object& a, const luabind::object& b) {
    const auto left = luabind::object_cast_nothrow<const T*>(a);
    const auto right = luabind::object_cast_nothrow<const T*>(b);
    return left && right && *left != nullptr && *right != nullptr && **left == **right;
}

}  // namespace Vexa::Script
