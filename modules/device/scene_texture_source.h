#pragma once
// The scene texture source (class id 1021): the picture of the scene drawn
// so far in this frame, which water shows through itself. The copy is
// taken from the viewport of the bound frame the first time a frame asks
// for it and shared by everything that asks in that frame.

#include "device_shared.h"
#include "vexa/counted.h"
#include "vexa/water_render.h"

namespace Vexa::Device {

// The copy of this frame's scene (depth or colour; borrowed from the
// state), taking it first if the frame has none yet; null without a device
// that can draw or when the driver refuses the size.
CTexture* SceneCopy(ModuleState& state, bool depth);

class CSceneTextureSource final : public Counted<ISceneTextureSource> {
public:
    explicit CSceneTextureSource(SharedState state) : m_state(std::move(state)) {}

    int ClassID() override;
    ITexture* GetTexture() override;

private:
    SharedState m_state;
};

}  // namespace Vexa::Device
