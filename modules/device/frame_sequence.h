#pragma once
// One frame of the engine, drawn through the device: the current camera's
// view and projection become the device matrices and, as a frustum, the
// core's frustum slots 0 and 1; every scene root is culled with a new
// stamp; the lights and fog the environment root collected are applied;
// the nodes the render queues were handed draw pass by pass (1 opaque, 4
// helpers, 8 translucent), each starting from the view matrix; the frame is
// then presented.

#include "vexa/core.h"

namespace Vexa::Device {

class CGLDevice;

class FrameSequence {
public:
    static constexpr int kPasses[] = {1, 4, 8};

    // False when the device cannot draw (no context, no frame target).
    bool Run(ICore* core, CGLDevice& device, int width, int height);

private:
    int m_stamp = 0;
};

}  // namespace Vexa::Device
