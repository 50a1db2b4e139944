#pragma once
// Precompiled for the engine's translation units: the binding library's
// headers dominate the compile time of every script registration file.

#include <luabind/luabind.hpp>
#include <luabind/object.hpp>
#include <luabind/operator.hpp>
#include <luabind/scope.hpp>

#include <string>
#include <vector>
