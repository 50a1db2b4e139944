#pragma once
// The engine's viewpoint. The core owns the current camera.

#include "vexa/data_sl.h"

namespace Vexa {

class VEXA_INTERFACE ICamera : public IDataSL {
};

}  // namespace Vexa
