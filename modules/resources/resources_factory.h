#pragma once
// CResourcesFactory: the resources module's class object, which GetClass
// hands to the core. It answers class id 8010 with a new resource manager
// and class id 30003 with a scene archive opened from an OpenRequest; every
// other id with -1. The core owns it.

#include "vexa/core.h"
#include "vexa/counted.h"
#include "vexa/unknown.h"

namespace Vexa::Resources {

class CResourcesFactory final : public Counted<IUnknow> {
public:
    explicit CResourcesFactory(ICore* core) : m_core(core) {}
    int Query(IUnknow** out, int classId, void* arg) override;

private:
    ICore* m_core;  // borrowed
};

}  // namespace Vexa::Resources
