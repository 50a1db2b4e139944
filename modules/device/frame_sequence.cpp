#include "frame_sequence.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include "driver_timer.h"
#include "geometry_projector.h"
#include "gl_device.h"
#include "reflection_renderer.h"
#include "scene/bounds/frustum.h"
#include "texture.h"
#include "vexa/camera.h"
#include "vexa/lighting.h"
#include "vexa/node.h"
#include "vexa/scene_nodes.h"
#include "vexa/water_node.h"

namespace Vexa::Device {

namespace {

// Water clips what it reflects a little below its plane, so that the
// reflection meets the shore without a seam.
constexpr double kClipBelowWater = 0.01;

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

void LoadMatrices(const MatriX4& view, const MatriX4& projection) {
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(&projection._11);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(&view._11);
}

// The mirror in the plane (n, d) with n of unit length: p - 2 (n . p + d) n.
MatriX4 MirrorMatrix(const Vector4& plane) {
    const float a = plane.x, b = plane.y, c = plane.z, d = plane.w;
    return MatriX4(Vector4(1 - 2 * a * a, -2 * a * b, -2 * a * c, 0), Vector4(-2 * a * b, 1 - 2 * b * b, -2 * b * c, 0),
                   Vector4(-2 * a * c, -2 * b * c, 1 - 2 * c * c, 0), Vector4(-2 * a * d, -2 * b * d, -2 * c * d, 1));
}

}  // namespace

void FrameSequence::Cull(ICore* core, CGLDevice& device, const MatriX4& view, const MatriX4& projection) {
    AnnounceFrustum(core, view, projection);
    ++m_stamp;
    for (int index = 0;; ++index) {
        INode3D* root = core->GetRoot(index);
        if (root == nullptr) break;
        root->Cull(m_stamp);
    }
    ApplyEnvironment(core, device);
}

void FrameSequence::DrawPasses(ModuleState& state, CGLDevice& device, const MatriX4& view) {
    FrameList& frame = state.frame;
    for (int pass : kPasses) {
        for (INode3D* node : frame.Nodes()) {
            glMatrixMode(GL_MODELVIEW);
            glLoadMatrixf(&view._11);
            node->Render(pass);
        }
        if (pass != kPasses[0]) continue;
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(&view._11);
        for (IUnknow* projector : frame.Projectors())
            if (auto* geometry = dynamic_cast<CGeometryProjector*>(projector)) geometry->Draw(device);
    }
}

void FrameSequence::ReleaseReflections(ModuleState& state) {
    std::vector<ReflectionRequest> requests;
    requests.swap(state.reflections);
    for (ReflectionRequest& request : requests) {
        request.node->Release();
        request.renderer->Release();
    }
}

void FrameSequence::DrawReflections(ICore* core, CGLDevice& device, const MatriX4& view, const MatriX4& projection,
                                    int width, int height) {
    ModuleState& state = *device.State();
    std::vector<ReflectionRequest> requests = state.reflections;
    state.reflectionsTaken = true;
    state.reflecting = true;
    for (const ReflectionRequest& request : requests) {
        state.frame.Clear();
        Vector4 plane;
        request.node->GetWaterPlane(&plane);
        if (!request.renderer->Bind(width, height)) continue;
        device.ResetState();
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        const MatriX4 mirrored = view * MirrorMatrix(plane);
        LoadMatrices(mirrored, projection);
        // The clip plane is given in world space: the model-view matrix
        // holds the mirrored view alone.
        const double clip[4] = {plane.x, plane.y, plane.z, plane.w + kClipBelowWater};
        glClipPlane(GL_CLIP_PLANE0, clip);
        glEnable(GL_CLIP_PLANE0);
        // The mirror turns every face around.
        glFrontFace(GL_CW);
        Cull(core, device, mirrored, projection);
        DrawPasses(state, device, mirrored);
        glFrontFace(GL_CCW);
        glDisable(GL_CLIP_PLANE0);
        request.node->SetReflectionTexture(request.renderer->Texture());
    }
    state.frame.Clear();
    state.reflecting = false;
    device.Target().Bind();
    glViewport(0, 0, width, height);
    device.ResetState();
    LoadMatrices(view, projection);
}

bool FrameSequence::Run(ICore* core, CGLDevice& device, int width, int height) {
    ModuleState& state = *device.State();
    FrameList& frame = state.frame;
    frame.Clear();  // what was submitted outside a frame is stale
    ++device.State()->frameNumber;
    ReleaseReflections(state);
    if (!device.IsReady() || !device.BeginFrame(width, height)) return false;
    state.reflecting = false;
    state.reflectionsTaken = false;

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
    LoadMatrices(view, projection);

    if (core != nullptr) {
        Cull(core, device, view, projection);
        if (!state.reflections.empty()) {
            DrawReflections(core, device, view, projection, width, height);
            frame.Clear();
            Cull(core, device, view, projection);
        }
        state.reflectionsTaken = true;
    }

    DrawPasses(state, device, view);
    frame.Clear();
    ReleaseReflections(state);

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
