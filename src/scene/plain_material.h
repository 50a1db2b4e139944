#pragma once
// The device's plain material ("null@material") made current for the
// helper and shape nodes that draw with colours alone.

#include "vexa/device.h"

namespace Vexa {

// Finds the material, makes it current and releases it; nothing when the
// device has none.
void UsePlainMaterial(I3Device* device);

}  // namespace Vexa
