#pragma once
// CMyArchive: the main module's holder of one package (class id 30002).
// Nodes read their shader sources through it, XMLFromFile reads documents
// through it, and scripts make it by id and reach it with ToArchive. It holds
// one reference to its package; the core is borrowed and must outlive it.

#include <string>

#include "vexa/archive.h"
#include "vexa/counted.h"

namespace Vexa {

class ICore;
class IPackage;

class CMyArchive final : public Counted<IMyArchive> {
public:
    // Creates the package {kind, name, password} at once; null texts count
    // as "". Without a core, or when the package module refuses the request,
    // the archive holds no package: Open gives null and ToString "".
    CMyArchive(ICore* core, int kind, const char* name, const char* password);
    ~CMyArchive() override;
    CMyArchive(const CMyArchive&) = delete;
    CMyArchive& operator=(const CMyArchive&) = delete;

    int ClassID() override;

    bool SetPackage(const char* name, const char* password, int kind) override;
    IFile* Open(const char* name) override;
    // Reads Length() bytes through Read; a file that delivers fewer gives
    // what was read. Never more than the length the file reports.
    std::string ToString(const char* name) override;

    // The package held (borrowed), or null.
    IPackage* Package() const { return m_package; }

private:
    ICore* m_core;                  // borrowed
    IPackage* m_package = nullptr;  // one reference
};

}  // namespace Vexa
