#pragma once
// The 3D device made by the device module (class id 1000). Drawing operations are declared with the device interface; the core only owns and releases it.

#include "vexa/unknown.h"

namespace Vexa {

class VEXA_INTERFACE I3Device : public IUnknow {
};

}  // namespace Vexa
