/*
 * Switches off, while one object lives, the device light slots whose light does not affect a named
 * node, and its destructor switches them back on. It walks the frame's lights from the environment
 * root, counting used slots and reaching lights.
 */
#include "effects/node_lights.h"

#include "vexa/core.h"
#include "vexa/device.h"
#include "vexa/lighting.h"
#include "vexa/scene_nodes.h"

namespace Vexa {

namespace {

constexpr int kLight0 = 16384;

}  // namespace

NodeLights::NodeLights(ICore* core, I3Device* device, const char* name) : m_device(device) {
    if (core == nullptr || device == nullptr) return;
    auto* environment = dynamic_cast<IEnvironmentNode*>(core->GetRoot(0));
    if (environment == nullptr) return;
    ForEachDeviceLight(*environment->GetLights(), [&](int slot, IRuntimeLight* light, const DeviceLight*) {
        ILight* data = light->GetLight();
        // A light without stored data counts as reaching every node; a null name is matched as an
        // empty one.
        const bool reaches = data == nullptr || data->AffectsNode(name != nullptr ? name : "");
        m_used = slot + 1;
        if (reaches) {
            ++m_reaching;
        } else {
            m_device->SetState(kLight0 + slot, 0);
        }
    });
}

NodeLights::~NodeLights() {
    // When every used light reaches the node, nothing was switched off and nothing needs
    // restoring.
    if (m_reaching == m_used) return;
    for (int slot = 0; slot < m_used; ++slot) m_device->SetState(kLight0 + slot, 1);
}

}  // namespace Vexa
