/*
 * Builds the device module's objects by class id: Query picks a creator, turns a creator's null
 * result or an allocation failure into -1, and on success stores the object in out and returns 0.
 * The render queues, the terrain renderer and the devices all share the factory's one ModuleState.
 * Material objects depend on that state because they are loaded through whichever device it
 * currently records.
 */
#include "device_factory.h"

#include <new>

#include "device_window.h"
#include "geometry_object.h"
#include "gl_device.h"
#include "render_queue.h"
#include "terrain_renderer.h"
#include "vexa/class_ids.h"
#include "vexa/core.h"
#include "vexa/requests.h"
#include "vexa/window.h"

namespace Vexa::Device {

CDeviceFactory::CDeviceFactory() : m_state(std::make_shared<ModuleState>()) {}

int CDeviceFactory::Query(IUnknow** out, int classId, void* arg) {
    if (out == nullptr) return -1;
    IUnknow* made = nullptr;
    try {
        switch (classId) {
        case ClassId::Device: made = CreateDevice(arg); break;
        case ClassId::RenderQueue: made = new CRenderQueue(m_state); break;
        // For the terrain renderer, the argument is taken as the core.
        case ClassId::TerrainRenderer: made = new CTerrainRenderer(m_state, static_cast<ICore*>(arg)); break;
        case ClassId::GeometryObject: made = new CGeometryObject(); break;
        case ClassId::MaterialObject: made = CreateMaterialObject(arg); break;
        default: return -1;
        }
    } catch (const std::bad_alloc&) {
        return -1;
    }
    // A creator that returns null also yields -1, and out is left untouched.
    if (made == nullptr) return -1;
    *out = made;
    return 0;
}

IUnknow* CDeviceFactory::CreateDevice(void* arg) {
    auto* device = new CGLDevice(m_state, RenderSurface::Create(CGLDevice::kDefaultWidth, CGLDevice::kDefaultHeight));
    auto* core = static_cast<ICore*>(arg);
    // The window is made only when a core was given and the device has a working context. Either
    // way, the device itself is returned.
    if (core != nullptr && device->IsReady()) {
        auto* window = new CDeviceWindow(device, core);
        core->SetWindow(window);
        // The core now has the window, so the reference this function got from new is dropped.
        window->Release();
    }
    return device;
}

// The material named by the request's path, through the device that is
// alive (materials need its context); null without a device or document.
IUnknow* CDeviceFactory::CreateMaterialObject(void* arg) {
    const auto* request = static_cast<const ResourceRequest*>(arg);
    if (request == nullptr || request->name == nullptr || m_state->device == nullptr) return nullptr;
    // A null result from LoadMaterial reaches Query, which reports it as -1.
    return m_state->device->LoadMaterial(request->name);
}

}  // namespace Vexa::Device
