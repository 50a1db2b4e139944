#include "frame_sequence.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include "driver_timer.h"
#include "gl_device.h"
#include "scene/bounds/frustum.h"
#include "vexa/camera.h"
#include "vexa/lighting.h"
#include "vexa/scene_nodes.h"
#include "vexa/node.h"

namespace Vexa::Device {

namespace {

// Hands the core the frustum of this frame's camera in both slots; the
// core's hooks pass it to the nodes' Cull.
void AnnounceFrustum(ICore* core, const MatriX4& view, const MatriX4& projection) {
    auto* frustum = new CFrustum();
    frustum->SetViewProjection(&view, &projection);
    core->SetFrustum(frustum, 0);
    core->SetFrustum(frustum, 1);
    frustum->Release();
}

// The lights and fog the environment root collected during this cull: the
// first eight lights become the device's lights (placed in view space, the
// model-view matrix holds the view), the first fog with a mode fogs the
// frame. Nodes switch lighting on for what they want lit.
void ApplyEnvironment(ICore* core, CGLDevice& device) {
    auto* environment = dynamic_cast<IEnvironmentNode*>(core->GetRoot(0));
    int used = 0;
    if (environment != nullptr) {
        ForEachDeviceLight(*environment->GetLights(), [&](int slot, IRuntimeLight*, const DeviceLight* record) {
            device.SetLight(GL_LIGHT0 + slot, record);
            used = slot + 1;
        });
    }
    for (int slot = used; slot < kMaxDeviceLights; ++slot) device.SetLight(GL_LIGHT0 + slot, nullptr);

    const LFog* fog = nullptr;
    if (environment != nullptr) {
        for (IFog* candidate : *environment->GetFogs()) {
            const LFog* record = candidate != nullptr ? candidate->Handle() : nullptr;
            if (record != nullptr && record->mode != 0) {
                fog = record;
                break;
            }
        }
    }
    // Linear fog needs its end past its start.
    if (fog != nullptr && fog->mode == GL_LINEAR && !(fog->parameters.y > fog->parameters.x)) fog = nullptr;
    if (fog == nullptr) {
        glDisable(GL_FOG);
        return;
    }
    glFogi(GL_FOG_MODE, fog->mode);
    glFogfv(GL_FOG_COLOR, &fog->color.x);
    glFogf(GL_FOG_START, fog->parameters.x);
    glFogf(GL_FOG_END, fog->parameters.y);
    glFogf(GL_FOG_DENSITY, fog->parameters.z);
    glEnable(GL_FOG);
}

}  // namespace

bool FrameSequence::Run(ICore* core, CGLDevice& device, int width, int height) {
    FrameList& frame = device.State()->frame;
    frame.Clear();  // what was submitted outside a frame is stale
    ++device.State()->frameNumber;
    if (!device.IsReady() || !device.BeginFrame(width, height)) return false;

    device.ResetState();
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    MatriX4 view, projection;
    ICamera* camera = core != nullptr ? core->GetCamera(0) : nullptr;
    if (camera != nullptr) {
        camera->GetViewMatrix(&view);
        camera->GetProjectionMatrix(&projection);
    }
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(&projection._11);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(&view._11);

    if (core != nullptr) {
        AnnounceFrustum(core, view, projection);
        ++m_stamp;
        for (int index = 0;; ++index) {
            INode3D* root = core->GetRoot(index);
            if (root == nullptr) break;
            root->Cull(m_stamp);
        }
        ApplyEnvironment(core, device);
    }

    for (int pass : kPasses) {
        for (INode3D* node : frame.Nodes()) {
            glMatrixMode(GL_MODELVIEW);
            glLoadMatrixf(&view._11);
            node->Render(pass);
        }
    }
    frame.Clear();

    if (device.Surface().IsWindowed()) {
        int windowWidth = width, windowHeight = height;
        device.Surface().GetDrawableSize(&windowWidth, &windowHeight);
        device.Target().BlitToDefault(windowWidth, windowHeight);
        DriverTimer timer(device);
        device.Surface().Present();
    } else {
        // Headless, the frame is done when the driver has drawn it.
        DriverTimer timer(device);
        glFinish();
    }
    return true;
}

}  // namespace Vexa::Device
