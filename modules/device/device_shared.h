#pragma once
// What the module's objects share: the list of nodes the render queues were
// handed during this frame's cull, and the device that draws them. The
// factory makes it; the device, the queues and the window hold it.

#include <cstdint>
#include <memory>
#include <vector>

#include "vexa/node.h"

namespace Vexa::Device {

class CGLDevice;

// Nodes to draw this frame, in the order they were submitted; one reference
// each until the frame ends.
class FrameList {
public:
    FrameList() { m_nodes.reserve(1024); }
    ~FrameList() { Clear(); }
    FrameList(const FrameList&) = delete;
    FrameList& operator=(const FrameList&) = delete;

    void Submit(INode3D* node);
    void Clear();
    const std::vector<INode3D*>& Nodes() const { return m_nodes; }

private:
    std::vector<INode3D*> m_nodes;
};

struct ModuleState {
    FrameList frame;
    uint64_t frameNumber = 0;  // counts the frames drawn, from before their cull
    CGLDevice* device = nullptr;  // the device made last and still alive; borrowed
};

using SharedState = std::shared_ptr<ModuleState>;

}  // namespace Vexa::Device
