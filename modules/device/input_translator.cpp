/*
 * Translates one SDL event at a time into calls on an InputEvent sink and reports quit and resize
 * in the returned InputOutcome. TranslateEvent dispatches by event type and hands button and
 * window events to helpers. Every mouse and key-down/up record gets its nModifiers from Modifiers,
 * which merges mouse-button state with SDL's keyboard modifier state. Quit and resize are recorded
 * even when the sink is null, while every sink call is skipped then.
 */
#include "input_translator.h"

#include <algorithm>
#include <cstdint>

namespace Vexa::Device {

namespace {

constexpr uint16_t kMouseMoveMessage = 0x200;
constexpr int kWheelNotch = 120;

// Button bits come from the caller's mask, key bits from SDL's current modifier state: left button
// with shift held gives 1 | 4 = 5.
int Modifiers(uint32_t buttons) {
    const SDL_Keymod keys = SDL_GetModState();
    int flags = 0;
    if (buttons & SDL_BUTTON_LMASK) flags |= 1;
    if (buttons & SDL_BUTTON_RMASK) flags |= 2;
    if (keys & KMOD_SHIFT) flags |= 4;
    if (keys & KMOD_CTRL) flags |= 8;
    if (buttons & SDL_BUTTON_MMASK) flags |= 16;
    return flags;
}

// The first code point of UTF-8 text.
uint32_t FirstCodePoint(const char* text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    if (s[0] < 0x80) return s[0];
    // The lead byte's range gives the count of continuation bytes, and the mask keeps the lead's
    // payload bits: for "é", bytes C3 A9, code starts as 0x03 and becomes (0x03 << 6) | 0x29 =
    // 0xE9.
    int extra = s[0] >= 0xF0 ? 3 : s[0] >= 0xE0 ? 2 : 1;
    uint32_t code = s[0] & (0x3F >> extra);
    for (int i = 1; i <= extra; ++i) {
        // A byte that is not a continuation ends the sequence early with U+FFFD; this check also
        // stops the loop at the text's terminating zero.
        if ((s[i] & 0xC0) != 0x80) return 0xFFFD;
        code = (code << 6) | (s[i] & 0x3F);
    }
    return code;
}

void Button(const SDL_MouseButtonEvent& e, InputEvent* sink) {
    MouseButtonArg arg;
    arg.x = float(e.x);
    arg.y = float(e.y);
    // The changed button comes from the event, but the modifier flags take SDL's current state of
    // all buttons.
    arg.nModifiers = Modifiers(SDL_GetMouseState(nullptr, nullptr));
    arg.button = e.button;
    arg.state = e.state == SDL_PRESSED ? 1 : 0;
    // Other button numbers make no sink call.
    switch (e.button) {
    case SDL_BUTTON_LEFT: sink->OnButtonEvent1(&arg); break;
    case SDL_BUTTON_RIGHT: sink->OnButtonEvent3(&arg); break;
    case SDL_BUTTON_MIDDLE: sink->OnButtonEvent4(&arg); break;
    default: break;
    }
}

void Window(const SDL_WindowEvent& e, InputEvent* sink, InputOutcome* outcome) {
    switch (e.event) {
    // The outcome is filled before the sink call, so a caller without a sink still learns the new
    // size.
    case SDL_WINDOWEVENT_SIZE_CHANGED: {
        outcome->resized = true;
        outcome->width = e.data1;
        outcome->height = e.data2;
        WindowResizeArg arg;
        arg.nWidth = e.data1;
        arg.nHeight = e.data2;
        if (sink != nullptr) sink->OnResizeEvent(&arg);
        return;
    }
    case SDL_WINDOWEVENT_ENTER:
    case SDL_WINDOWEVENT_LEAVE: {
        MouseCursorArg arg;
        arg.hit = e.event == SDL_WINDOWEVENT_ENTER ? 1 : 0;
        arg.message = kMouseMoveMessage;
        if (sink != nullptr) sink->OnCursorEvent(&arg);
        return;
    }
    // Closing the window is reported as quit, like SDL_QUIT, with no sink call.
    case SDL_WINDOWEVENT_CLOSE: outcome->quit = true; return;
    default: return;
    }
}

}  // namespace

InputOutcome TranslateEvent(const SDL_Event& event, InputEvent* sink) {
    InputOutcome outcome;
    switch (event.type) {
    case SDL_QUIT: outcome.quit = true; break;
    case SDL_WINDOWEVENT: Window(event.window, sink, &outcome); break;
    case SDL_MOUSEMOTION:
        if (sink != nullptr) {
            MouseMotionArg arg;
            arg.x = float(event.motion.x);
            arg.y = float(event.motion.y);
            arg.nModifiers = Modifiers(event.motion.state);
            sink->OnMotionEvent(&arg);
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (sink != nullptr) Button(event.button, sink);
        break;
    case SDL_MOUSEWHEEL:
        if (sink != nullptr) {
            MouseWheelArg arg;
            int x = 0, y = 0;
            // The pointer position and button state are read from SDL's current mouse state.
            arg.nModifiers = Modifiers(SDL_GetMouseState(&x, &y));
            arg.x = float(x);
            arg.y = float(y);
            // Flipped devices report reversed y, so it is negated to keep up positive: y = 2
            // flipped gives -2 notches.
            const int notches = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
            // Clamping to ±273 notches (32767 / 120) keeps the product within int16: 2 notches
            // give 240, 1000 give 32760.
            const int delta = std::clamp(notches, -INT16_MAX / kWheelNotch, INT16_MAX / kWheelNotch) * kWheelNotch;
            arg.zDelta = static_cast<int16_t>(delta);
            sink->OnWheelEvent(&arg);
        }
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (sink != nullptr) {
            KeyCharArg arg;
            // Key records carry the current mouse-button flags together with the keyboard
            // modifiers.
            arg.nModifiers = Modifiers(SDL_GetMouseState(nullptr, nullptr));
            arg.key = static_cast<uint32_t>(event.key.keysym.sym);
            arg.code = static_cast<uint32_t>(event.key.keysym.scancode);
            arg.state = event.type == SDL_KEYDOWN ? 1 : 0;
            sink->OnKeyEvent1(&arg);
        }
        break;
    case SDL_TEXTINPUT:
        // Only the first character of the text is sent, and an empty text makes no call.
        if (sink != nullptr && event.text.text[0] != '\0') {
            KeyCharArg arg;
            arg.key = FirstCodePoint(event.text.text);
            arg.state = 1;
            sink->OnKeyEvent2(&arg);
        }
        break;
    default: break;
    }
    return outcome;
}

}  // namespace Vexa::Device
