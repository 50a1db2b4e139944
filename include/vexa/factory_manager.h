#pragma once
// The ordered list of factories that creates every engine object by class id.

#include "vexa/unknown.h"

namespace Vexa {

class VEXA_INTERFACE IFactoryManager : public IUnknow {
public:
    // Appends a factory; the manager takes over the caller's reference.
    // A null factory is not appended. Returns true.
    virtual bool AddFactory(IUnknow* factory) = 0;
    // Takes one object and has no effect.
    virtual void Reserved(IUnknow* object) = 0;
};

}  // namespace Vexa
