#pragma once
// The window module's window. The core hands it out; the window module pumps it.

#include "vexa/unknown.h"

namespace Vexa {

class VEXA_INTERFACE IWindow : public IUnknow {
};

}  // namespace Vexa
