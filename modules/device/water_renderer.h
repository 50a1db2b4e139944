#pragma once
// The water renderer (class id 222): the water nodes culled in this frame
// join the frame's drawing list, so that they draw themselves in the
// translucent pass over the scene. Water seen in a reflection is not drawn
// there.

#include "device_shared.h"
#include "vexa/counted.h"
#include "vexa/water_render.h"

namespace Vexa::Device {

class CWaterRenderer final : public Counted<IWaterRenderer> {
public:
    explicit CWaterRenderer(SharedState state) : m_state(std::move(state)) {}

    int ClassID() override;
    void Add(INode3D* node, int mode) override;
    // The frame holds nodes for one frame only: nothing to forget.
    void Remove(INode3D*) override {}

private:
    SharedState m_state;
};

}  // namespace Vexa::Device
