#pragma once
// The device program that skins meshes on the GPU: its sources come from
// the engine's system package ("shaders/skin/skin.v" and ".f" in
// system.dat), read once per process; the device shares one program for
// the same sources among every node that asks.

#include "vexa/core.h"
#include "vexa/device.h"

namespace Vexa {

// The palette the program has room for: meshes with more bones (plus the
// identity) skin on the CPU.
constexpr int kDeviceSkinningBones = 64;

// A new reference to the skinning program of device, or null when the
// system package, its sources or the device cannot give one.
IProgram* AcquireSkinningProgram(ICore* core, I3Device* device);

}  // namespace Vexa
