#pragma once
// The window module's window. The device module makes it with the device
// and hands it to the core (ICore::SetWindow); scripts and hosts pump it.
// Each Update turns the window's events into calls of the logic system's
// input operations and draws one frame. The operations are declared in
// table order.

#include <cstdint>

#include "vexa/unknown.h"

namespace Vexa {

// Screen records as scripts see them (32-bit fields).
struct tagRECT {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

struct tagPOINT {
    int32_t x = 0;
    int32_t y = 0;
};

struct tagSIZE {
    int32_t cx = 0;
    int32_t cy = 0;
};

class VEXA_INTERFACE IWindow : public IUnknow {
public:
    // Pumps the events (none headless) and draws one frame.
    virtual void Update() = 0;
    // The window's place and size on the screen.
    virtual void GetWindowPosition(tagRECT* rect) = 0;
    // Moves the window to rect's top left corner and gives it rect's size.
    virtual void SetWindowPosition(tagRECT* rect) = 0;
    // Keeps the mouse with the window until ReleaseCapture.
    virtual void SetCapture() = 0;
    virtual void ReleaseCapture() = 0;
    // Asks the window to close: IsRunning answers false from then on.
    virtual void Exit() = 0;

    // The size of the drawn frame in pixels.
    virtual void GetWindowSize(tagSIZE* size) = 0;
    // The last drawn frame as a PNG (RGB, rows from the top); false when
    // nothing was drawn or the file cannot be written.
    virtual bool SaveScreenshot(const char* path) = 0;
    // Frames drawn so far.
    virtual int GetFrameCount() = 0;
    // False after Exit or after the user closed the window.
    virtual bool IsRunning() = 0;
};

}  // namespace Vexa
