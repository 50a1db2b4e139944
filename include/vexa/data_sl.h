#pragma once
// Base of every object that can be saved to and loaded from a file object.

#include "vexa/interfaces.h"
#include "vexa/unknown.h"

namespace Vexa {

class VEXA_INTERFACE IDataSL : public IUnknow {
public:
    // A new copy (one reference), or null where copying is not supported.
    virtual IDataSL* Copy() = 0;
    // The object's name; empty text where it has none. Borrowed.
    virtual const char* Name() = 0;
    // Restricts what the next Load reads.
    virtual void SetLoadFlags(short mask) = 0;
    virtual bool Save(IFile* file) = 0;
    virtual bool Load(IFile* file) = 0;
};

}  // namespace Vexa
