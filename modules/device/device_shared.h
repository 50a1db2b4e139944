#pragma once
// What the module's objects share: the list of nodes the render queues were
// handed during this frame's cull (and the geometry projectors to apply),
// the reflections water nodes asked for, the copy of the scene that water
// shows through itself, and the device that draws them. The factory makes
// it; the device, the queues, the renderers and the window hold it.

#include <cstdint>
#include <memory>
#include <vector>

#include "vexa/node.h"

namespace Vexa::Device {

class CGLDevice;
class CReflectionRenderer;
class CTexture;

// Nodes to draw this frame, in the order they were submitted; one reference
// each until the frame ends.
class FrameList {
public:
    FrameList() { m_nodes.reserve(1024); }
    ~FrameList() { Clear(); }
    FrameList(const FrameList&) = delete;
    FrameList& operator=(const FrameList&) = delete;

    void Submit(INode3D* node);
    // A geometry projector to apply after the opaque pass (one reference
    // until the frame ends).
    void SubmitProjector(IUnknow* projector);
    void Clear();
    const std::vector<INode3D*>& Nodes() const { return m_nodes; }
    const std::vector<IUnknow*>& Projectors() const { return m_projectors; }

private:
    std::vector<INode3D*> m_nodes;
    std::vector<IUnknow*> m_projectors;
};

// A water node's wish for the scene mirrored in its plane; one reference
// to each until the frame has drawn it.
struct ReflectionRequest {
    CReflectionRenderer* renderer = nullptr;
    IWaterNode* node = nullptr;
};

struct ModuleState {
    FrameList frame;
    uint64_t frameNumber = 0;  // counts the frames drawn, from before their cull
    CGLDevice* device = nullptr;  // the device made last and still alive; borrowed
    // While the frame culls for a reflection, water is neither drawn nor
    // reflected again; once the reflections are drawn, no more are taken.
    bool reflecting = false;
    bool reflectionsTaken = false;
    std::vector<ReflectionRequest> reflections;
    // The scene drawn so far, copied once per frame when water first asks
    // (colour and depth, the size of the viewport); one reference each,
    // released by the device while its context lives.
    CTexture* sceneColor = nullptr;
    CTexture* sceneDepth = nullptr;
    uint64_t sceneCopyFrame = ~uint64_t{0};
};

using SharedState = std::shared_ptr<ModuleState>;

}  // namespace Vexa::Device
