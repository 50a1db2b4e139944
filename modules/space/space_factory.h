#pragma once
// CSpaceFactory: the space module's class object, which GetClass hands to
// the core. It answers class id 216 with a new spatial index node; every
// other id with -1. The core owns it.

#include "vexa/core.h"
#include "vexa/counted.h"
#include "vexa/unknown.h"

namespace Vexa::Space {

class CSpaceFactory final : public Counted<IUnknow> {
public:
    explicit CSpaceFactory(ICore* core) : m_core(core) {}
    int Query(IUnknow** out, int classId, void* arg) override;

private:
    ICore* m_core;  // borrowed
};

}  // namespace Vexa::Space
