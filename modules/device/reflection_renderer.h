#pragma once
// The reflection renderer (class id 1020) of one water node: an offscreen
// target (a colour texture and a depth buffer, the size of the frame) that
// the frame draws the scene into, mirrored in the node's water plane, before
// it draws the frame itself; the node then gets the texture. The renderer
// holds its texture with one reference; the node holds its own.

#include "device_shared.h"
#include "vexa/counted.h"
#include "vexa/water_render.h"

namespace Vexa::Device {

class CReflectionRenderer final : public Counted<IReflectionRenderer> {
public:
    explicit CReflectionRenderer(SharedState state) : m_state(std::move(state)) {}
    ~CReflectionRenderer() override;

    int ClassID() override;
    // Taken once per frame and node, and not while the frame culls for a
    // reflection.
    void Reflect(IWaterNode* node) override;

    // Binds the target at the frame's size (made or resized as needed);
    // false, binding nothing, when the driver refuses it.
    bool Bind(int width, int height);
    CTexture* Texture() const { return m_texture; }

private:
    void ReleaseTarget();

    SharedState m_state;
    CTexture* m_texture = nullptr;  // one reference
    unsigned m_framebuffer = 0;
    unsigned m_depth = 0;
    int m_width = 0;
    int m_height = 0;
};

}  // namespace Vexa::Device
