#pragma once
// CPackageFactory: the package module's class object, which GetClass hands
// to the core. It answers class id 3 with the package a PackageRequest
// describes and every other id with -1. The core owns it.

#include "vexa/counted.h"
#include "vexa/unknown.h"

namespace Vexa::Package {

class CPackageFactory final : public Counted<IUnknow> {
public:
    // Class id 3 with arg a PackageRequest (null: kind 3, as the node
    // factory asks): kind 1 a zip package file, kind 2 a folder, kind 3 files
    // by path; 0 with the package in *out. Other kinds, a package that cannot
    // be opened and other ids give -1 with *out untouched.
    int Query(IUnknow** out, int classId, void* arg) override;
};

}  // namespace Vexa::Package
