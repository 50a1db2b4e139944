#pragma once
// Window input as the window module delivers it: the event records, whose
// byte layout is fixed, and the InputEvent sink the logic system implements.
// The first 32-bit word of every record belongs to the window module.

#include <cstddef>
#include <cstdint>

#include "vexa/unknown.h"

namespace Vexa {

struct MouseMotionArg {
    uint32_t header = 0;
    float x = 0.0f;
    float y = 0.0f;
    int32_t nModifiers = 0;
};

struct MouseButtonArg : MouseMotionArg {
    int32_t button = 0;
    int32_t state = 0;
};

struct MouseWheelArg : MouseButtonArg {
    int16_t zDelta = 0;
};

struct KeyCharArg : MouseMotionArg {
    uint32_t key = 0;
    uint32_t code = 0;
    int32_t state = 0;
};

struct MouseCursorArg {
    uint32_t header = 0;
    uint32_t cursor = 0;
    uint16_t hit = 0;
    uint16_t message = 0;
};

struct WindowResizeArg {
    uint32_t header = 0;
    int32_t nWidth = 0;
    int32_t nHeight = 0;
};

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(offsetof(MouseMotionArg, x) == 4 && offsetof(MouseMotionArg, y) == 8 &&
              offsetof(MouseMotionArg, nModifiers) == 12);
static_assert(offsetof(MouseButtonArg, button) == 16 && offsetof(MouseButtonArg, state) == 20);
static_assert(offsetof(MouseWheelArg, zDelta) == 24);
static_assert(offsetof(KeyCharArg, key) == 16 && offsetof(KeyCharArg, code) == 20 && offsetof(KeyCharArg, state) == 24);
static_assert(offsetof(MouseCursorArg, cursor) == 4 && offsetof(MouseCursorArg, hit) == 8 &&
              offsetof(MouseCursorArg, message) == 10);
static_assert(offsetof(WindowResizeArg, nWidth) == 4 && offsetof(WindowResizeArg, nHeight) == 8);
#pragma GCC diagnostic pop

// Event types: the keys under which scripts register input callbacks.
namespace InputEventType {
constexpr int Key = 0;
constexpr int Button1 = 1;
constexpr int Motion = 2;
constexpr int Button3 = 3;
constexpr int Button4 = 4;
constexpr int Wheel = 5;
constexpr int Cursor = 6;
constexpr int Resize = 10;
constexpr int Integer = 11;
constexpr int Plain = 99;
}  // namespace InputEventType

// Each operation answers 0 when at least one script callback handled the
// event, -1 otherwise.
class VEXA_INTERFACE InputEvent : public IUnknow {
public:
    virtual int OnCursorEvent(MouseCursorArg* arg) = 0;
    virtual int OnWheelEvent(MouseWheelArg* arg) = 0;
    virtual int OnMotionEvent(MouseMotionArg* arg) = 0;
    virtual int OnButtonEvent1(MouseButtonArg* arg) = 0;
    virtual int OnKeyEvent1(KeyCharArg* arg) = 0;
    virtual int OnKeyEvent2(KeyCharArg* arg) = 0;
    virtual int OnButtonEvent3(MouseButtonArg* arg) = 0;
    virtual int OnButtonEvent4(MouseButtonArg* arg) = 0;
    virtual int OnResizeEvent(WindowResizeArg* arg) = 0;
    virtual int OnIntegerEvent(int value) = 0;
    virtual int OnPlainEvent() = 0;
};

}  // namespace Vexa
