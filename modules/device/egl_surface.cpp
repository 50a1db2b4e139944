// The headless surface: an EGL context without a surface (Mesa's surfaceless
// platform, which runs on the software renderer on machines without a GPU or
// display), falling back to the EGL software device. Drawing goes to the
// device's offscreen frame target.

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <SDL2/SDL.h>

#include <cstring>

#include "render_surface.h"

namespace Vexa::Device {

namespace {

bool HasExtension(const char* list, const char* name) {
    if (list == nullptr) return false;
    const std::size_t length = std::strlen(name);
    for (const char* at = std::strstr(list, name); at != nullptr; at = std::strstr(at + 1, name))
        if ((at == list || at[-1] == ' ') && (at[length] == ' ' || at[length] == '\0')) return true;
    return false;
}

// The EGL device that is Mesa's software renderer, or EGL_NO_DEVICE_EXT.
EGLDeviceEXT SoftwareDevice() {
    auto queryDevices = reinterpret_cast<PFNEGLQUERYDEVICESEXTPROC>(eglGetProcAddress("eglQueryDevicesEXT"));
    auto queryString =
        reinterpret_cast<PFNEGLQUERYDEVICESTRINGEXTPROC>(eglGetProcAddress("eglQueryDeviceStringEXT"));
    if (queryDevices == nullptr || queryString == nullptr) return EGL_NO_DEVICE_EXT;
    EGLDeviceEXT devices[16];
    EGLint count = 0;
    if (!queryDevices(16, devices, &count)) return EGL_NO_DEVICE_EXT;
    for (EGLint i = 0; i < count; ++i)
        if (HasExtension(queryString(devices[i], EGL_EXTENSIONS), "EGL_MESA_device_software")) return devices[i];
    return EGL_NO_DEVICE_EXT;
}

class EglSurface final : public RenderSurface {
public:
    EglSurface() {
        // The events subsystem only: the window's input queue.
        m_events = SDL_InitSubSystem(SDL_INIT_EVENTS) == 0;
        const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
        if (HasExtension(clientExtensions, "EGL_MESA_platform_surfaceless") && TryDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY))
            return;
        if (HasExtension(clientExtensions, "EGL_EXT_platform_device")) {
            EGLDeviceEXT device = SoftwareDevice();
            if (device != EGL_NO_DEVICE_EXT && TryDisplay(EGL_PLATFORM_DEVICE_EXT, device)) return;
        }
        if (m_error.empty()) m_error = "no surfaceless EGL display";
    }

    ~EglSurface() override {
        if (m_display != EGL_NO_DISPLAY) {
            eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            if (m_context != EGL_NO_CONTEXT) eglDestroyContext(m_display, m_context);
            // The display stays initialised for the process, as EGL displays
            // are shared: terminating it unloads the driver, which then
            // cannot be told apart from its own leftovers, and the next
            // device would load it all again.
            eglReleaseThread();
        }
        if (m_events) SDL_QuitSubSystem(SDL_INIT_EVENTS);
    }

    bool IsValid() const override { return m_context != EGL_NO_CONTEXT; }
    const std::string& Error() const override { return m_error; }
    bool MakeCurrent() override {
        return IsValid() && eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_context) == EGL_TRUE;
    }
    void Present() override {}
    bool IsWindowed() const override { return false; }
    bool GetDrawableSize(int*, int*) override { return false; }
    void GetPosition(int* x, int* y) override {
        if (x != nullptr) *x = m_x;
        if (y != nullptr) *y = m_y;
    }
    void SetPosition(int x, int y) override {
        m_x = x;
        m_y = y;
    }
    void SetSize(int, int) override {}
    void SetCapture(bool) override {}

private:
    bool TryDisplay(EGLenum platform, void* nativeDisplay) {
        EGLDisplay display = eglGetPlatformDisplay(platform, nativeDisplay, nullptr);
        if (display == EGL_NO_DISPLAY) return false;
        if (!eglInitialize(display, nullptr, nullptr)) return false;
        const char* extensions = eglQueryString(display, EGL_EXTENSIONS);
        if (!HasExtension(extensions, "EGL_KHR_surfaceless_context") || !eglBindAPI(EGL_OPENGL_API)) {
            eglTerminate(display);
            return false;
        }
        const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
        EGLConfig config = nullptr;
        EGLint count = 0;
        EGLConfig chosen = nullptr;
        if (eglChooseConfig(display, configAttributes, &config, 1, &count) && count > 0) chosen = config;
        if (chosen == nullptr && !HasExtension(extensions, "EGL_KHR_no_config_context")) {
            eglTerminate(display);
            return false;
        }
        // OpenGL 2.1 and the compatibility profile: fixed function and GLSL 1.20.
        const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 2, EGL_CONTEXT_MINOR_VERSION, 1, EGL_NONE};
        EGLContext context = eglCreateContext(display, chosen, EGL_NO_CONTEXT, contextAttributes);
        if (context == EGL_NO_CONTEXT) {
            m_error = "eglCreateContext failed";
            eglTerminate(display);
            return false;
        }
        m_display = display;
        m_context = context;
        return MakeCurrent();
    }

    EGLDisplay m_display = EGL_NO_DISPLAY;
    EGLContext m_context = EGL_NO_CONTEXT;
    std::string m_error;
    bool m_events = false;
    int m_x = 0;
    int m_y = 0;
};

}  // namespace

std::unique_ptr<RenderSurface> CreateEglSurface() { return std::make_unique<EglSurface>(); }

}  // namespace Vexa::Device
