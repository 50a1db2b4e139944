#include "frame_sequence.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include "driver_timer.h"
#include "gl_device.h"
#include "scene/bounds/frustum.h"
#include "vexa/camera.h"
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

}  // namespace

bool FrameSequence::Run(ICore* core, CGLDevice& device, int width, int height) {
    FrameList& frame = device.State()->frame;
    frame.Clear();  // what was submitted outside a frame is stale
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
