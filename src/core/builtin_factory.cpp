/*
 * Sets up the state shared by built-in factories: the borrowed core and a package obtained from
 * its factory manager, which is released at destruction.
 */
#include "core/builtin_factory.h"

#include "vexa/class_ids.h"
#include "vexa/factory_manager.h"

namespace Vexa {

CBuiltinFactory::CBuiltinFactory(ICore* core, const PackageRequest* packageRequest) : m_core(core) {
    IFactoryManager* manager = core != nullptr ? core->GetFactoryManager() : nullptr;
    IUnknow* package = nullptr;
    // Any failure, including a null core, leaves m_package null. The const_cast is needed because
    // Query takes a non-const void* argument.
    if (manager != nullptr && manager->Query(&package, ClassId::Package, const_cast<PackageRequest*>(packageRequest)) == 0)
        m_package = package;
}

CBuiltinFactory::~CBuiltinFactory() { ReleasePackage(); }

void CBuiltinFactory::ReleasePackage() { SafeRelease(m_package); }

}  // namespace Vexa
