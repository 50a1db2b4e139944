/*
 * Connects the SDL event queue and the frame sequence to the core. Each Update first translates
 * the pending events into calls on the logic system, then lets the resource manager deliver queued
 * loads, then draws one frame through FrameSequence. m_width and m_height hold the drawable size,
 * which resize events update and every frame and position query reads. m_frames counts only frames
 * that were actually drawn, and SaveScreenshot needs it to be non-zero.
 */
#include "device_window.h"

#include <vector>

#include "gl_device.h"
#include "image_file.h"
#include "input_translator.h"
#include "vexa/class_ids.h"
#include "vexa/factory_manager.h"
#include "vexa/logic_system.h"
#include "vexa/resource_manager.h"

namespace Vexa::Device {

namespace {

// The logic system answers its own class id with itself; null without one.
InputEvent* LogicSystem(ICore* core) {
    IFactoryManager* factories = core != nullptr ? core->GetFactoryManager() : nullptr;
    if (factories == nullptr) return nullptr;
    IUnknow* found = nullptr;
    // A failed query or an empty answer leaves the pump with no sink.
    if (factories->Query(&found, ClassId::LogicSystem, nullptr) != 0 || found == nullptr) return nullptr;
    auto* sink = dynamic_cast<InputEvent*>(found);
    // Borrowed for this pump: the core's factory list keeps the logic system.
    found->Release();
    return sink;
}

}  // namespace

CDeviceWindow::CDeviceWindow(CGLDevice* device, ICore* core)
    : m_device(device), m_core(core), m_width(CGLDevice::kDefaultWidth), m_height(CGLDevice::kDefaultHeight) {
    m_device->AddRef();
    // A surface that reports no drawable size keeps the default size. The headless EGL surface is
    // one such surface.
    m_device->Surface().GetDrawableSize(&m_width, &m_height);
}

CDeviceWindow::~CDeviceWindow() {
    // Nodes still submitted are released while the device is alive, before this window drops its
    // reference to it.
    m_device->State()->frame.Clear();
    m_device->Release();
}

void CDeviceWindow::PumpEvents() {
    InputEvent* sink = LogicSystem(m_core);
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        const InputOutcome outcome = TranslateEvent(event, sink);
        if (outcome.quit) m_running = false;
        // Resize events with a zero or negative size are ignored, so the frame size stays
        // positive.
        if (outcome.resized && outcome.width > 0 && outcome.height > 0) {
            m_width = outcome.width;
            m_height = outcome.height;
        }
    }
}

void CDeviceWindow::Update() {
    PumpEvents();
    // Queued resources arrive before the frame that may show them.
    if (IResourceManager* resources = m_core != nullptr ? m_core->GetResourceManager() : nullptr) resources->Update();
    // Run returns false when the device cannot draw, and then the frame count does not grow.
    if (m_sequence.Run(m_core, *m_device, m_width, m_height)) ++m_frames;
}

void CDeviceWindow::GetWindowPosition(tagRECT* rect) {
    if (rect == nullptr) return;
    int x = 0, y = 0;
    m_device->Surface().GetPosition(&x, &y);
    rect->left = x;
    rect->top = y;
    // The rect's far edges are the position plus the size. For example, x=10 with a width of 800
    // gives right=810.
    rect->right = x + m_width;
    rect->bottom = y + m_height;
}

void CDeviceWindow::SetWindowPosition(tagRECT* rect) {
    if (rect == nullptr) return;
    m_device->Surface().SetPosition(rect->left, rect->top);
    const int width = rect->right - rect->left, height = rect->bottom - rect->top;
    // A rect with zero or inverted extent moves the window but keeps its size.
    if (width <= 0 || height <= 0) return;
    m_device->Surface().SetSize(width, height);
    // A window reports its new size through its events; a headless frame
    // takes it at once.
    if (!m_device->Surface().IsWindowed()) {
        m_width = width;
        m_height = height;
    }
}

void CDeviceWindow::SetCapture() { m_device->Surface().SetCapture(true); }

void CDeviceWindow::ReleaseCapture() { m_device->Surface().SetCapture(false); }

void CDeviceWindow::GetWindowSize(tagSIZE* size) {
    if (size == nullptr) return;
    size->cx = m_width;
    size->cy = m_height;
}

bool CDeviceWindow::SaveScreenshot(const char* path) {
    if (path == nullptr || path[0] == '\0' || m_frames == 0) return false;
    Image image;
    image.width = m_device->Target().Width();
    image.height = m_device->Target().Height();
    image.channels = 3;
    // The context is made current before reading, and the image takes the frame target's own size
    // rather than m_width and m_height.
    if (!m_device->Surface().MakeCurrent() || !m_device->Target().ReadRGB(&image.pixels)) return false;
    return SavePng(path, image);
}

}  // namespace Vexa::Device
