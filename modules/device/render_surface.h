#pragma once
// Where the device's OpenGL context lives: a headless EGL context (the
// default) or an SDL2 window. The device owns its surface; the window object
// reads and moves it. Every surface also initialises SDL's event queue, so
// that input reaches the window the same way with and without a display.

#include <memory>
#include <string>

namespace Vexa::Device {

class RenderSurface {
public:
    virtual ~RenderSurface() = default;

    // False when no context could be made; the reason is in Error().
    virtual bool IsValid() const = 0;
    virtual const std::string& Error() const = 0;
    virtual bool MakeCurrent() = 0;
    // Shows the frame bound as the default framebuffer (windowed) or just
    // hands the commands to the driver (headless).
    virtual void Present() = 0;
    // Whether drawing reaches a visible window.
    virtual bool IsWindowed() const = 0;
    // The surface's own size: the window's drawable size; headless surfaces
    // have none and answer false.
    virtual bool GetDrawableSize(int* width, int* height) = 0;
    virtual void GetPosition(int* x, int* y) = 0;
    virtual void SetPosition(int x, int y) = 0;
    virtual void SetSize(int width, int height) = 0;
    virtual void SetCapture(bool on) = 0;

    // VEXA_WINDOW=1 asks for a window; otherwise headless. A window that
    // cannot be made falls back to headless with a one-line message.
    static std::unique_ptr<RenderSurface> Create(int width, int height);
};

std::unique_ptr<RenderSurface> CreateEglSurface();
std::unique_ptr<RenderSurface> CreateSdlSurface(int width, int height);

// Whether the setting asks for a window: VEXA_WINDOW set to anything but
// "" or "0".
bool WindowRequested();

}  // namespace Vexa::Device
