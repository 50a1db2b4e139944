#pragma once
// The base of the projector and the decal: nodes whose own box is the unit
// box (0, 0, 0)..(1, 1, 1) in their frame, seen in a volume when that box
// meets it.

#include "scene/bounds/aabb.h"
#include "scene/node_base.h"

namespace Vexa {

template <class Interface>
class CUnitBoxNode : public CNodeBase<Interface> {
public:
    using CNodeBase<Interface>::CNodeBase;

    bool GetAABB(CAABB* out, int flags) override {
        if (out == nullptr) return false;
        if ((flags & 2) != 0) return CNodeBase<Interface>::GetAABB(out, flags);
        const Vector3 min(0.0f, 0.0f, 0.0f), max(1.0f, 1.0f, 1.0f);
        const MatriX4 tm = this->BoxTM(flags);
        return out->Set(&min, &max, &tm);
    }

    bool TestVisible(IAABB* volume) override {
        if (volume == nullptr) return true;
        CAABB box;
        GetAABB(&box, 0);
        return volume->IntersectAABB(&box);
    }
};

}  // namespace Vexa
