#pragma once
// The engine's value types and math functions in one include.

#include "vexa/math/bits.h"
#include "vexa/math/constants.h"
#include "vexa/math/euler.h"
#include "vexa/math/matrix2.h"
#include "vexa/math/matrix3.h"
#include "vexa/math/matrix4.h"
#include "vexa/math/quaternion.h"
#include "vexa/math/random.h"
#include "vexa/math/transform.h"
#include "vexa/math/vector2.h"
#include "vexa/math/vector3.h"
#include "vexa/math/vector4.h"
