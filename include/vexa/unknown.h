#pragma once
// The root of every counted engine interface. Modules call these through the
// virtual table, so the order of the operations below is part of the binary
// contract between the main module and its sibling modules.

#include "vexa/export.h"

namespace Vexa {

class VEXA_INTERFACE IUnknow {
public:
    // Deleting destructor: only Release (or the owner of a never-counted
    // object) ends an object.
    virtual ~IUnknow() = default;
    virtual int ClassID() = 0;
    // Adds one reference and returns the new count.
    virtual int AddRef() = 0;
    // Drops one reference and returns the new count; at zero the object is
    // deleted and 0 is returned.
    virtual int Release() = 0;
    // 0 with *out set to a new reference, or -1 with *out untouched.
    // Factories answer with new objects; arg is a class-specific record.
    virtual int Query(IUnknow** out, int classId, void* arg) = 0;
};

}  // namespace Vexa
