#pragma once
// The six frustum hooks. The core tells each hook of every frustum it is
// given; a hook records (borrowed) the frustum of its slot index in a
// process-wide variable of its class, which the Cull of certain node classes
// reads as the current frustum.

#include "vexa/core.h"
#include "vexa/counted.h"

namespace Vexa {

template <class Tag, int kSlot>
class FrustumHook final : public Counted<ICoreOnUpdateFrustum> {
public:
    // Unique within the process but no fixed number: the address of a
    // variable of this class.
    int ClassID() override { return static_cast<int>(reinterpret_cast<intptr_t>(&s_classTag)); }

    void OnUpdateFrustum(ICore* /*core*/, IAABB* frustum, int index) override {
        if (index == kSlot) s_current = frustum;
    }

    static IAABB* Current() { return s_current; }
    static void Forget() { s_current = nullptr; }

private:
    static inline IAABB* s_current = nullptr;
    static inline char s_classTag = 0;
};

// Read by box, cube, cylinder, mesh and water nodes.
using CMeshOnUpdateFrustum = FrustumHook<struct MeshFrustumTag, 1>;
// Read by terrain and reference nodes.
using CTerrainOnUpdateFrustum = FrustumHook<struct TerrainFrustumTag, 0>;
// Read by light nodes.
using CLightOnUpdateFrustum = FrustumHook<struct LightFrustumTag, 0>;
// Recorded but read by no node class.
using CSphereOnUpdateFrustum = FrustumHook<struct SphereFrustumTag, 1>;
using CylinderOnUpdateFrustum = FrustumHook<struct CylinderFrustumTag, 1>;
using CSplineOnUpdateFrustum = FrustumHook<struct SplineFrustumTag, 1>;

// Hands a new set of the six hooks, in their construction order (cylinder,
// mesh, terrain, light, sphere, spline), to core->AddFrustumHook; the core's
// references are the only ones left.
void AddFrustumHooks(ICore* core);

// Clears what every hook recorded: called when the frustums they point to
// are released.
void ForgetRecordedFrustums();

}  // namespace Vexa
