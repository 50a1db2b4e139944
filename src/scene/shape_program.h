#pragma once
// The outline program of a helper shape class (sphere, cylinder): one
// process-wide program per class, built from the system package's
// "shaders/filter/sillhouette" sources by the first node and shared by the
// others; each node holds one reference, and the slot empties when the last
// holder lets go, so that the next node builds it anew.

#include "vexa/core.h"
#include "vexa/device.h"

namespace Vexa {

class ShapeProgram {
public:
    // Takes one reference for a node: the class's program, else a new one
    // from the sources (asked of the device even when the package gave
    // empty texts). False when there is none to hold.
    bool Acquire(ICore* core, I3Device* device);
    // Drops the reference Acquire took.
    void Drop();
    // Borrowed; null while no node holds one.
    IProgram* Get() const { return m_program; }

private:
    IProgram* m_program = nullptr;  // one reference per holder
    int m_holders = 0;
};

}  // namespace Vexa
