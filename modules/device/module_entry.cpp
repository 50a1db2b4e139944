// The entry of the device module: GetClass hands the core the factory of
// the device and its companions.

#include "device_factory.h"
#include "vexa/core.h"
#include "vexa/export.h"

VEXA_EXPORT Vexa::IUnknow* GetClass(Vexa::ICore* /*core*/) { return new Vexa::Device::CDeviceFactory(); }
