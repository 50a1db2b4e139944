#pragma once
// Bounding volumes and frustums: boxes that transform, intersect and persist.

#include "vexa/data_sl.h"

namespace Vexa {

class VEXA_INTERFACE IAABB : public IDataSL {
};

}  // namespace Vexa
