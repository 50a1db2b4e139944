#pragma once
// The window of the device module: pumps the input queue into the logic
// system (the object of class id 7010) and draws a frame per Update. Holds
// one reference to the device; the core is borrowed (the core releases the
// window before its device and factories).

#include <SDL2/SDL.h>

#include "frame_sequence.h"
#include "vexa/core.h"
#include "vexa/counted.h"
#include "vexa/window.h"

namespace Vexa::Device {

class CGLDevice;

class CDeviceWindow final : public Counted<IWindow> {
public:
    CDeviceWindow(CGLDevice* device, ICore* core);
    ~CDeviceWindow() override;

    void Update() override;
    void GetWindowPosition(tagRECT* rect) override;
    void SetWindowPosition(tagRECT* rect) override;
    void SetCapture() override;
    void ReleaseCapture() override;
    void Exit() override { m_running = false; }
    void GetWindowSize(tagSIZE* size) override;
    bool SaveScreenshot(const char* path) override;
    int GetFrameCount() override { return m_frames; }
    bool IsRunning() override { return m_running; }

private:
    void PumpEvents();

    CGLDevice* m_device;  // one reference
    ICore* m_core;        // borrowed
    FrameSequence m_sequence;
    int m_width;
    int m_height;
    int m_frames = 0;
    bool m_running = true;
};

}  // namespace Vexa::Device
