#include "core/resource_factory.h"

#include <vector>

#include "vexa/requests.h"

namespace Vexa {

namespace {

// One row per resource data class.
const std::vector<CResourceFactory::Entry>& ResourceClasses() {
    static const std::vector<CResourceFactory::Entry> table = {
    };
    return table;
}

// The package the resource factory keeps: plain files by path.
const PackageRequest kFilePackage{3, "", ""};

}  // namespace

CResourceFactory::CResourceFactory(ICore* core) : CBuiltinFactory(core, &kFilePackage) {}

const CResourceFactory::Entry* CResourceFactory::Find(int classId) {
    for (const Entry& entry : ResourceClasses())
        if (entry.classId == classId) return &entry;
    return nullptr;
}

int CResourceFactory::Query(IUnknow** out, int classId, void* arg) {
    const Entry* entry = Find(classId);
    if (entry == nullptr || out == nullptr) return -1;
    return entry->create(m_core, out, arg);
}

}  // namespace Vexa
