#pragma once
// Turns the window's SDL events into calls of the logic system's input
// operations with the engine's input records:
//   mouse motion          -> OnMotionEvent
//   left button           -> OnButtonEvent1, right -> OnButtonEvent3,
//   middle                -> OnButtonEvent4 (button: 1 left, 2 middle,
//                            3 right; state 1 pressed, 0 released)
//   wheel                 -> OnWheelEvent (zDelta 120 per notch, up positive)
//   key down/up           -> OnKeyEvent1 (key: SDL key code, code: scan code,
//                            state 1 down, 0 up)
//   text input            -> OnKeyEvent2 (key: the character's code point)
//   pointer enters/leaves -> OnCursorEvent (hit 1 entering, 0 leaving;
//                            message 0x200)
//   resize                -> OnResizeEvent
// nModifiers holds the mouse-key flags 1 left, 2 right, 4 shift, 8 control,
// 16 middle. Positions are window pixels from the top left.

#include <SDL2/SDL.h>

#include "vexa/input_event.h"

namespace Vexa::Device {

struct InputOutcome {
    bool quit = false;
    bool resized = false;
    int width = 0;
    int height = 0;
};

// sink may be null: the event is then only read for quit and resize.
InputOutcome TranslateEvent(const SDL_Event& event, InputEvent* sink);

}  // namespace Vexa::Device
