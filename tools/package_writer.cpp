/*
 * Builds package files with libzip. WritePackage opens a fresh archive and adds each entry as a
 * buffer source. It then sets each member's compression, a fixed modification time and, when there
 * is a password, encryption. Only zip_close reads the buffers and writes the file. On any failure
 * the archive is discarded, so nothing half-built is written. ReadFolderEntries collects a
 * folder's regular files as entries sorted by name, ready to be handed to WritePackage in that
 * order.
 */
#include "package_writer.h"

#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace Vexa::Tools {

namespace {

// Members get one fixed time, so that a package depends only on its input.
constexpr time_t kMemberTime = 1262304000;  // 2010-01-01

// Asks libzip whether it can encode AES-256. Both PackageEncryptionName and WritePackage call
// this, so the reported name matches what members get.
zip_uint16_t EncryptionMethod() {
    return zip_encryption_method_supported(ZIP_EM_AES_256, 1) ? ZIP_EM_AES_256 : ZIP_EM_TRAD_PKWARE;
}

std::string ArchiveError(zip_t* archive, const std::string& what) {
    return what + ": " + zip_strerror(archive);
}

}  // namespace

const char* PackageEncryptionName() {
    return EncryptionMethod() == ZIP_EM_AES_256 ? "AES-256" : "traditional PKWARE";
}

std::string WritePackage(const std::vector<PackageEntry>& entries, const std::string& output,
                         const PackageOptions& options) {
    int error = 0;
    // ZIP_TRUNCATE starts from an empty archive even when output already holds one, so members of
    // an older package never carry over.
    zip_t* archive = zip_open(output.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (archive == nullptr) {
        zip_error_t details;
        zip_error_init_with_code(&details, error);
        std::string message = "cannot create " + output + ": " + zip_error_strerror(&details);
        zip_error_fini(&details);
        return message;
    }
    for (const PackageEntry& entry : entries) {
        // The buffer is read when the archive is closed below; entries
        // outlives that.
        zip_source_t* source = zip_source_buffer(archive, entry.bytes.data(), entry.bytes.size(), 0);
        if (source == nullptr) {
            std::string message = ArchiveError(archive, entry.name);
            zip_discard(archive);
            return message;
        }
        const zip_int64_t index = zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8);
        // After a failed zip_file_add the source still belongs to the caller, hence
        // zip_source_free; once added, the archive owns it.
        if (index < 0) {
            zip_source_free(source);
            std::string message = ArchiveError(archive, entry.name);
            zip_discard(archive);
            return message;
        }
        const auto member = static_cast<zip_uint64_t>(index);
        // Level 9 is deflate's strongest setting. Every member gets kMemberTime instead of the
        // current time, so two runs over the same entries give identical bytes.
        bool ok = zip_set_file_compression(archive, member, options.compress ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 9) == 0 &&
                  zip_file_set_mtime(archive, member, kMemberTime, 0) == 0;
        if (ok && !options.password.empty())
            ok = zip_file_set_encryption(archive, member, EncryptionMethod(), options.password.c_str()) == 0;
        if (!ok) {
            std::string message = ArchiveError(archive, entry.name);
            zip_discard(archive);
            return message;
        }
    }
    // Compression and encryption happen here, as every entry's buffer is read; a failed close
    // leaves the handle open, so zip_discard still frees it.
    if (zip_close(archive) != 0) {
        std::string message = ArchiveError(archive, "cannot write " + output);
        zip_discard(archive);
        return message;
    }
    return {};
}

std::string ReadFolderEntries(const std::string& folder, std::vector<PackageEntry>* entries) {
    namespace fs = std::filesystem;
    std::error_code error;
    if (!fs::is_directory(folder, error)) return folder + " is no folder";
    std::vector<PackageEntry> found;
    // A listing error from the constructor or from increment ends the loop and is reported after
    // it; folders and other non-regular entries are skipped.
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (!it->is_regular_file(error)) continue;
        std::ifstream in(it->path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        if (!in) return "cannot read " + it->path().string();
        found.push_back({fs::relative(it->path(), folder).generic_string(), bytes.str()});
    }
    if (error) return "cannot list " + folder + ": " + error.message();
    // Sorting the "/"-separated names makes the member order independent of the directory
    // iterator's order; e.g. "a.txt" < "a/y" < "b/x", since '.' sorts before '/'.
    std::sort(found.begin(), found.end(),
              [](const PackageEntry& a, const PackageEntry& b) { return a.name < b.name; });
    *entries = std::move(found);
    return {};
}

}  // namespace Vexa::Tools
