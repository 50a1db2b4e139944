#pragma once
// The offscreen framebuffer every frame is drawn into (colour and depth
// renderbuffers). Owned by the device; its pixels stay after the frame is
// presented, so screenshots read the last drawn frame.

#include <cstdint>
#include <vector>

namespace Vexa::Device {

class FrameTarget {
public:
    FrameTarget() = default;
    ~FrameTarget();
    FrameTarget(const FrameTarget&) = delete;
    FrameTarget& operator=(const FrameTarget&) = delete;

    // (Re)allocates the buffers; false when the driver refuses the size.
    bool Resize(int width, int height);
    void Bind() const;
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // RGB bytes, rows from the top of the picture down.
    bool ReadRGB(std::vector<uint8_t>* out) const;
    // Copies the picture to the default framebuffer of a window of the given size.
    void BlitToDefault(int width, int height) const;
    // Drops the buffers (the context must be current).
    void Release();

private:
    unsigned m_framebuffer = 0;
    unsigned m_color = 0;
    unsigned m_depth = 0;
    int m_width = 0;
    int m_height = 0;
};

}  // namespace Vexa::Device
