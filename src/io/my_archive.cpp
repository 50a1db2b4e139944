#include "io/my_archive.h"

#include "vexa/class_ids.h"
#include "vexa/core.h"
#include "vexa/factory_manager.h"
#include "vexa/file.h"
#include "vexa/package.h"
#include "vexa/requests.h"

namespace Vexa {

namespace {

const char* OrEmpty(const char* text) { return text == nullptr ? "" : text; }

// The package {kind, name, password} from the core's factories (one
// reference), or null when none answers with a package.
IPackage* CreatePackage(ICore* core, int kind, const char* name, const char* password) {
    IFactoryManager* manager = core != nullptr ? core->GetFactoryManager() : nullptr;
    if (manager == nullptr) return nullptr;
    PackageRequest request{kind, OrEmpty(name), OrEmpty(password)};
    IUnknow* out = nullptr;
    const int code = manager->Query(&out, ClassId::Package, &request);
    if (out == nullptr) return nullptr;
    IPackage* package = code == 0 ? dynamic_cast<IPackage*>(out) : nullptr;
    // A factory that answered with something else keeps no reference here.
    if (package == nullptr) out->Release();
    return package;
}

}  // namespace

CMyArchive::CMyArchive(ICore* core, int kind, const char* name, const char* password)
    : m_core(core), m_package(CreatePackage(core, kind, name, password)) {}

CMyArchive::~CMyArchive() { SafeRelease(m_package); }

int CMyArchive::ClassID() { return ClassId::MyArchive; }

bool CMyArchive::SetPackage(const char* name, const char* password, int kind) {
    // The old package goes first: an archive never holds two packages, and
    // after a failure it holds none.
    SafeRelease(m_package);
    m_package = CreatePackage(m_core, kind, name, password);
    return m_package != nullptr;
}

IFile* CMyArchive::Open(const char* name) {
    if (m_package == nullptr || name == nullptr) return nullptr;
    return m_package->Open(name, 1);
}

std::string CMyArchive::ToString(const char* name) {
    IFile* file = Open(name);
    if (file == nullptr) return {};
    std::string content;
    const int length = file->Length();
    if (length > 0) {
        content.resize(static_cast<size_t>(length));
        const int got = file->Read(content.data(), length);
        content.resize(got > 0 ? static_cast<size_t>(got) : 0);
    }
    file->Release();
    return content;
}

}  // namespace Vexa
