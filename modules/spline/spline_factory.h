#pragma once
// CSplineFactory: the spline module's class object, which GetClass hands to
// the core. It answers class id 32 with a spline: empty without a request
// or without a name, else loaded from the named file (opened through a
// package of the package module, kind 3, asked for once and kept); a file
// that is missing or refused makes nothing (-1). Every other id: -1. The
// core owns it.

#include "vexa/core.h"
#include "vexa/counted.h"
#include "vexa/unknown.h"

namespace Vexa::Splines {

class CSplineFactory final : public Counted<IUnknow> {
public:
    explicit CSplineFactory(ICore* core) : m_core(core) {}
    ~CSplineFactory() override;
    int Query(IUnknow** out, int classId, void* arg) override;

private:
    IFile* OpenFile(const char* name);

    ICore* m_core;                // borrowed
    IUnknow* m_package = nullptr;  // one reference, asked for at the first load
    bool m_packageAsked = false;
};

}  // namespace Vexa::Splines
