// The entry of the device module: GetClass hands the core the factory of
// the device and its companions.

#include "device_factory.h"
#include "gl_device.h"
#include "vexa/core.h"
#include "vexa/export.h"

VEXA_EXPORT Vexa::IUnknow* GetClass(Vexa::ICore* /*core*/) { return new Vexa::Device::CDeviceFactory(); }

// Diagnostics for benchmarks: the time the device spent in draw calls and
// in finishing frames inside the driver, and how many such calls it made.
// False for an object that is not this module's device.
VEXA_EXPORT bool VexaDeviceDriverTime(Vexa::IUnknow* device, double* seconds, long long* calls) {
    auto* gl = dynamic_cast<Vexa::Device::CGLDevice*>(device);
    if (gl == nullptr) return false;
    if (seconds != nullptr) *seconds = gl->DriverSeconds();
    if (calls != nullptr) *calls = gl->DriverCalls();
    return true;
}
