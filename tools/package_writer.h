#pragma once
// Writing package files: zip archives whose members the package module opens
// (kind 1). Used by the vexa_pack tool that builds system.dat, and by the
// package tests and benchmark to make their packages.

#include <string>
#include <vector>

namespace Vexa::Tools {

struct PackageEntry {
    std::string name;   // member name, "/" separators
    std::string bytes;  // content, any bytes
};

struct PackageOptions {
    // Every member is encrypted under it when it is not empty.
    std::string password;
    // Deflate members; false stores them as they are.
    bool compress = true;
};

// The encryption every member gets under a password: AES-256 when this
// libzip can write it, else the traditional PKWARE scheme.
const char* PackageEncryptionName();

// Writes entries, in their order, into a new package file at output
// (replacing one that is there; libzip writes a temporary file and renames
// it, so a failed write leaves the old file). Returns "" on success, else a
// message that names the problem and never the password.
std::string WritePackage(const std::vector<PackageEntry>& entries, const std::string& output,
                         const PackageOptions& options);

// Every regular file below folder, named by its path relative to folder and
// sorted by name, so the same folder always gives the same member order.
// Returns "" on success, else a message.
std::string ReadFolderEntries(const std::string& folder, std::vector<PackageEntry>* entries);

}  // namespace Vexa::Tools
