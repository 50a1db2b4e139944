#pragma once
// CZipPackage: a package file in zip format (kind 1), read through libzip.
// Members are opened by their name inside the package; the password opens
// encrypted members (AES-256 or traditional PKWARE, whichever the member was
// written with). Every member is checked (CRC, and the AES authentication
// code) before a file is handed out, so a damaged or wrongly unlocked member
// gives null instead of wrong bytes. Owns its libzip archive; the files it
// hands out own their bytes and outlive it.

#include <string>

#include "vexa/counted.h"
#include "vexa/package.h"

struct zip;

namespace Vexa::Package {

class CZipPackage final : public Counted<IPackage> {
public:
    // The package at path (a file-system path), or null when the file is
    // missing, empty, truncated or no zip, or when a password is given and
    // does not open the package's first encrypted member. Without a password
    // only the members that are not encrypted can be opened.
    static CZipPackage* Open(const std::string& path, const char* password);
    ~CZipPackage() override;
    CZipPackage(const CZipPackage&) = delete;
    CZipPackage& operator=(const CZipPackage&) = delete;

    int ClassID() override;

    // The member's whole content as a read-only file, or null when there is
    // no such member (the name is matched exactly, then ignoring case), it
    // is a folder entry, the password does not open it, or its data is
    // damaged. "\" separators and "." segments in the name are accepted.
    IFile* Open(const char* name, int mode) override;

private:
    explicit CZipPackage(struct zip* archive) : m_archive(archive) {}

    struct zip* m_archive;
};

}  // namespace Vexa::Package
