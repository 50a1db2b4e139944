/*
 * Makes the device's plain material current, then drops the reference that LoadMaterial returned.
 */
#include "scene/plain_material.h"

#include "vexa/render.h"

namespace Vexa {

void UsePlainMaterial(I3Device* device) {
    if (device == nullptr) return;
    if (IMaterial* material = device->LoadMaterial("null@material")) {
        material->MakeCurrent();
        material->Release();
    }
}

}  // namespace Vexa
