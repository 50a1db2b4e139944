#pragma once
// Physics interfaces of the physics module, as far as the main module uses
// them: bodies and characters handed around by pointer.

#include "vexa/unknown.h"

namespace Vexa {

class VEXA_INTERFACE IPXRigidBody : public IUnknow {};

class VEXA_INTERFACE IPXCharacter : public IPXRigidBody {};

}  // namespace Vexa
