/*
 * Creates the core's six frustum hooks, and clears what they recorded. The core's Teardown calls
 * ForgetRecordedFrustums after it releases the frustums.
 */
#include "core/frustum_hooks.h"

namespace Vexa {

namespace {

template <class Hook>
void AddHook(ICore* core) {
    auto* hook = new Hook();
    core->AddFrustumHook(hook);
    // AddFrustumHook took its own reference, so dropping the creator's reference leaves the core
    // as sole owner.
    hook->Release();
}

}  // namespace

void AddFrustumHooks(ICore* core) {
    AddHook<CylinderOnUpdateFrustum>(core);
    AddHook<CMeshOnUpdateFrustum>(core);
    AddHook<CTerrainOnUpdateFrustum>(core);
    AddHook<CLightOnUpdateFrustum>(core);
    AddHook<CSphereOnUpdateFrustum>(core);
    AddHook<CSplineOnUpdateFrustum>(core);
}

void ForgetRecordedFrustums() {
    CylinderOnUpdateFrustum::Forget();
    CMeshOnUpdateFrustum::Forget();
    CTerrainOnUpdateFrustum::Forget();
    CLightOnUpdateFrustum::Forget();
    CSphereOnUpdateFrustum::Forget();
    CSplineOnUpdateFrustum::Forget();
}

}  // namespace Vexa
