#pragma once
// The render queue of one drawable node (class id 1002): what a node hands
// it in Cull is drawn by the frame, pass by pass. Projectors are kept (one
// reference each) for the geometry renderers; the queue renders no texture
// of its own.

#include <vector>

#include "device_shared.h"
#include "vexa/counted.h"
#include "vexa/render.h"

namespace Vexa::Device {

class CRenderQueue final : public Counted<IRenderQueue> {
public:
    explicit CRenderQueue(SharedState state) : m_state(std::move(state)) {}
    ~CRenderQueue() override;

    int ClassID() override;
    void Submit(INode3D* node) override;
    // Nothing is prepared per node ahead of the frame: nothing to drop.
    void Reload(INode3D*) override {}
    void AddProjector(IUnknow* projector) override;
    ITexture* GetTexture(int) override { return nullptr; }

private:
    SharedState m_state;
    std::vector<IUnknow*> m_projectors;
};

}  // namespace Vexa::Device
