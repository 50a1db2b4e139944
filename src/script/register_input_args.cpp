// Script classes of the input event records handed to input callbacks.

#include <luabind/luabind.hpp>

#include "script/registration.h"
#include "vexa/input_event.h"

namespace Vexa::Script {

// Returns one luabind scope with all six record classes. Nothing is bound until a caller places
// the scope in a luabind module.
luabind::scope RegisterInputArgs() {
    using namespace luabind;
    // Each class given a second template argument inherits that base's bindings: a MouseWheelArg
    // exposes zDelta, button, state, x, y and nModifiers, and a KeyCharArg carries the pointer
    // fields too. MouseButtonArg and KeyCharArg each bind their own state. Every field is
    // def_readwrite, so a callback can overwrite values in the record it receives.
    return class_<WindowResizeArg>("WindowResizeArg")
               .def_readwrite("nWidth", &WindowResizeArg::nWidth)
               .def_readwrite("nHeight", &WindowResizeArg::nHeight),
           class_<MouseMotionArg>("MouseMotionArg")
               .def_readwrite("x", &MouseMotionArg::x)
               .def_readwrite("y", &MouseMotionArg::y)
               .def_readwrite("nModifiers", &MouseMotionArg::nModifiers),
           class_<MouseButtonArg, MouseMotionArg>("MouseButtonArg")
               .def_readwrite("button", &MouseButtonArg::button)
               .def_readwrite("state", &MouseButtonArg::state),
           class_<MouseWheelArg, MouseButtonArg>("MouseWheelArg")
               .def_readwrite("zDelta", &MouseWheelArg::zDelta),
           class_<KeyCharArg, MouseMotionArg>("KeyCharArg")
               .def_readwrite("key", &KeyCharArg::key)
               .def_readwrite("code", &KeyCharArg::code)
               .def_readwrite("state", &KeyCharArg::state),
           class_<MouseCursorArg>("MouseCursorArg")
               .def_readwrite("cursor", &MouseCursorArg::cursor)
               .def_readwrite("hit", &MouseCursorArg::hit)
               .def_readwrite("message", &MouseCursorArg::message);
}

}  // namespace Vexa::Script
