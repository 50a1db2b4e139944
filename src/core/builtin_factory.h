#pragma once
// Common base of the main module's two built-in factories (nodes and
// resources): the borrowed core and the package each keeps from its
// construction to its end, and the operations both expose after Query.

#include "vexa/core.h"
#include "vexa/counted.h"
#include "vexa/requests.h"

namespace Vexa {

class CBuiltinFactory : public Counted<IUnknow> {
public:
    ~CBuiltinFactory() override;
    CBuiltinFactory(const CBuiltinFactory&) = delete;
    CBuiltinFactory& operator=(const CBuiltinFactory&) = delete;

    virtual void ReleasePackage();
    virtual const char* Name() { return ""; }
    virtual bool ReservedCheck1(void* /*arg*/) { return false; }
    virtual bool ReservedCheck2(void* /*arg*/) { return false; }

    ICore* GetCore() const { return m_core; }
    IUnknow* GetPackage() const { return m_package; }

protected:
    // Asks the core's factory manager for a package (class 3) with the given
    // creation record (none for null) and keeps whatever comes back (null when no module
    // makes packages).
    CBuiltinFactory(ICore* core, const PackageRequest* packageRequest);

    ICore* m_core;                 // borrowed
    IUnknow* m_package = nullptr;  // one reference
};

}  // namespace Vexa
