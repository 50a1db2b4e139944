#pragma once
// The device module's class object: makes the device (1000; with the core
// as argument it also makes the window and hands it to the core), render
// queues (1002), geometry objects (1017) and material objects (1018, from a
// ResourceRequest naming the material file). The core's factory manager
// owns it.

#include "device_shared.h"
#include "vexa/counted.h"
#include "vexa/unknown.h"

namespace Vexa::Device {

class CDeviceFactory final : public Counted<IUnknow> {
public:
    CDeviceFactory();
    int Query(IUnknow** out, int classId, void* arg) override;

private:
    IUnknow* CreateDevice(void* arg);
    IUnknow* CreateMaterialObject(void* arg);

    SharedState m_state;
};

}  // namespace Vexa::Device
