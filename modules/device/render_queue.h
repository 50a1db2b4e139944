#pragma once
// The render queue of one drawable node (class id 1002): what a node hands
// it in Cull is drawn by the frame, pass by pass, and the geometry
// projectors it is handed are applied after the opaque pass of the same
// frame. Its texture 2 is the depth of the scene drawn so far, for water.

#include "device_shared.h"
#include "vexa/counted.h"
#include "vexa/render.h"

namespace Vexa::Device {

class CRenderQueue final : public Counted<IRenderQueue> {
public:
    static constexpr int kSceneDepth = 2;

    explicit CRenderQueue(SharedState state) : m_state(std::move(state)) {}

    int ClassID() override;
    void Submit(INode3D* node) override;
    // Nothing is prepared per node ahead of the frame: nothing to drop.
    void Reload(INode3D*) override {}
    // For this frame only.
    void AddProjector(IUnknow* projector) override;
    // kSceneDepth: the depth of the scene drawn so far in this frame; null
    // for any other.
    ITexture* GetTexture(int which) override;

private:
    SharedState m_state;
};

}  // namespace Vexa::Device
