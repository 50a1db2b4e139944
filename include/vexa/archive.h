#pragma once
// Scene archives of the scene archive module (class id 30003).

#include "vexa/interfaces.h"
#include "vexa/unknown.h"

namespace Vexa {

class VEXA_INTERFACE IM2Archive : public IUnknow {
public:
    // The scene tree the archive loaded (borrowed), or null.
    virtual INode3D* GetNode() = 0;
};

}  // namespace Vexa
