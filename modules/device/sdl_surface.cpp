// The windowed surface: an SDL2 window with an OpenGL 2.1 compatibility
// context. Frames are drawn offscreen like the headless ones and copied to
// the window when presented, so a screenshot reads the same pixels either way.

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "render_surface.h"

namespace Vexa::Device {

namespace {

class SdlSurface final : public RenderSurface {
public:
    SdlSurface(int width, int height) {
        // Events start with video so input arrives as it does without a display; m_initialised
        // keeps the destructor from quitting subsystems that did not start.
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            m_error = SDL_GetError();
            return;
        }
        m_initialised = true;
        // The context attributes must be set before the window and its context are made, because
        // SDL reads them then.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        m_window = SDL_CreateWindow("Vexa", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                    SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
        // A failure here or below leaves m_context null, so IsValid is false and Create falls back
        // to headless; the destructor frees whatever was made.
        if (m_window == nullptr) {
            m_error = SDL_GetError();
            return;
        }
        m_context = SDL_GL_CreateContext(m_window);
        if (m_context == nullptr) {
            m_error = SDL_GetError();
            return;
        }
        // Swap interval 0: presenting does not wait for the display's refresh.
        SDL_GL_SetSwapInterval(0);
    }

    // The context goes before its window, and the subsystems last.
    ~SdlSurface() override {
        if (m_context != nullptr) SDL_GL_DeleteContext(m_context);
        if (m_window != nullptr) SDL_DestroyWindow(m_window);
        if (m_initialised) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }

    bool IsValid() const override { return m_context != nullptr; }
    const std::string& Error() const override { return m_error; }
    bool MakeCurrent() override { return IsValid() && SDL_GL_MakeCurrent(m_window, m_context) == 0; }
    void Present() override {
        if (m_window != nullptr) SDL_GL_SwapWindow(m_window);
    }
    bool IsWindowed() const override { return true; }
    // The drawable size is in pixels, which on a high-density display can exceed the window size.
    bool GetDrawableSize(int* width, int* height) override {
        if (m_window == nullptr) return false;
        SDL_GL_GetDrawableSize(m_window, width, height);
        return true;
    }
    void GetPosition(int* x, int* y) override {
        int wx = 0, wy = 0;
        if (m_window != nullptr) SDL_GetWindowPosition(m_window, &wx, &wy);
        // Null pointers are skipped; without a window both answers are 0.
        if (x != nullptr) *x = wx;
        if (y != nullptr) *y = wy;
    }
    void SetPosition(int x, int y) override {
        if (m_window != nullptr) SDL_SetWindowPosition(m_window, x, y);
    }
    void SetSize(int width, int height) override {
        if (m_window != nullptr) SDL_SetWindowSize(m_window, width, height);
    }
    void SetCapture(bool on) override {
        // Mouse capture is asked for even without a window; only the grab needs one.
        SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE);
        if (m_window != nullptr) SDL_SetWindowGrab(m_window, on ? SDL_TRUE : SDL_FALSE);
    }

private:
    SDL_Window* m_window = nullptr;
    SDL_GLContext m_context = nullptr;
    std::string m_error;
    bool m_initialised = false;
};

}  // namespace

std::unique_ptr<RenderSurface> CreateSdlSurface(int width, int height) {
    return std::make_unique<SdlSurface>(width, height);
}

bool WindowRequested() {
    const char* setting = std::getenv("VEXA_WINDOW");
    // Unset, "" and "0" mean headless; any other value, such as "1" or "no", asks for a window.
    return setting != nullptr && setting[0] != '\0' && std::strcmp(setting, "0") != 0;
}

std::unique_ptr<RenderSurface> RenderSurface::Create(int width, int height) {
    if (WindowRequested()) {
        std::unique_ptr<RenderSurface> window = CreateSdlSurface(width, height);
        // The failed window is destroyed when it leaves this block, quitting its SDL subsystems
        // before the EGL surface is made.
        if (window->IsValid()) return window;
        std::fprintf(stderr, "vexa_device: no window (%s), drawing headless\n", window->Error().c_str());
    }
    return CreateEglSurface();
}

}  // namespace Vexa::Device
