#pragma once
// CFastAABB: a CAABB whose point, segment and box tests use the world-aligned
// bounds of its transformed corners instead of the planes. Cheaper, and
// looser for rotated boxes: it accepts points of the world bounds that the
// oriented box does not hold. Counted like every box; owned by its creator.

#include "scene/bounds/aabb.h"

namespace Vexa {

class CFastAABB : public CAABB {
public:
    CFastAABB() = default;
    // Constructs, then Set(min, max, tm) with this class's own tests in
    // effect (the orientation check of SetLocalTM calls ContainsPoint).
    CFastAABB(const Vector3* min, const Vector3* max, const MatriX4* tm);

    // min after TM <= p <= max after TM on every axis, inclusive, no tolerance.
    bool ContainsPoint(const Vector3* p) override;
    // Crossings of the segment with the six bound planes of the world box.
    bool IntersectSegment(const Vector3* a, const Vector3* b, int flags) override;
    // Overlap of the two world-aligned bounds (other's GetMinAfterTM and
    // GetMaxAfterTM).
    bool IntersectAABB(IAABB* other) override;
};

}  // namespace Vexa
