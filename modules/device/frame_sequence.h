#pragma once
// One frame of the engine, drawn through the device: the current camera's
// view and projection become the device matrices and, as a frustum, the
// core's frustum slots 0 and 1; every scene root is culled with a new
// stamp; the lights and fog the environment root collected are applied;
// the nodes the render queues were handed draw pass by pass (1 opaque, 4
// helpers, 8 translucent), each starting from the view matrix, with the
// geometry projectors applied after the opaque pass; the frame is then
// presented. When water culled in asks for reflections, each is drawn first
// into its renderer's target: the scene culled and drawn again with the
// view mirrored in the water plane, clipped to what lies above it; the
// frame is then culled anew for itself.

#include "vexa/core.h"
#include "vexa/math/matrix4.h"

namespace Vexa::Device {

class CGLDevice;
struct ModuleState;
struct ReflectionRequest;

class FrameSequence {
public:
    static constexpr int kPasses[] = {1, 4, 8};

    // False when the device cannot draw (no context, no frame target).
    bool Run(ICore* core, CGLDevice& device, int width, int height);

private:
    // Announces the frustum and culls every root with a new stamp, then
    // applies what the environment root collected.
    void Cull(ICore* core, CGLDevice& device, const MatriX4& view, const MatriX4& projection);
    // Draws the reflections asked for in the cull and gives each water node
    // its texture; the frame target is bound again afterwards.
    void DrawReflections(ICore* core, CGLDevice& device, const MatriX4& view, const MatriX4& projection, int width,
                         int height);
    static void DrawPasses(ModuleState& state, CGLDevice& device, const MatriX4& view);
    static void ReleaseReflections(ModuleState& state);

    int m_stamp = 0;
};

}  // namespace Vexa::Device
