#pragma once
// The resource manager of a sibling module (class id 8010), made by the core when the scene is created.

#include "vexa/unknown.h"

namespace Vexa {

class VEXA_INTERFACE IResourceManager : public IUnknow {
};

}  // namespace Vexa
