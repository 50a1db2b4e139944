#include "zip_package.h"

#include <zip.h>

#include <climits>
#include <new>

#include "member_file_reader.h"
#include "member_name.h"
#include "memory_file.h"
#include "vexa/class_ids.h"

namespace Vexa::Package {

namespace {

// Whether password opens the first encrypted member (true when there is
// none). Opening checks the password verifier of the member's header, which
// costs no data read; a wrong password that slips past that short check is
// caught by the authentication code when the member is read.
bool PasswordOpens(zip_t* archive) {
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        const auto index = static_cast<zip_uint64_t>(i);
        if (zip_stat_index(archive, index, 0, &stat) != 0) continue;
        if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) == 0 || stat.encryption_method == ZIP_EM_NONE) continue;
        if (!CanOpen(stat)) return false;
        zip_file_t* member = zip_fopen_index(archive, index, 0);
        if (member == nullptr) return false;
        zip_fclose(member);
        return true;
    }
    return true;
}

}  // namespace

CZipPackage* CZipPackage::Open(const std::string& path, const char* password) {
    int error = 0;
    // Consistency checks make libzip refuse archives whose directory does
    // not match the local headers instead of failing later, member by member.
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (archive == nullptr) return nullptr;
    // libzip keeps the password for every member it opens later; this class
    // holds no copy of its own.
    // A package opened with a password must be the one the password was
    // made for; without one, only its plain members can be read.
    if (password != nullptr && password[0] != '\0' &&
        (zip_set_default_password(archive, password) != 0 || !PasswordOpens(archive))) {
        zip_discard(archive);
        return nullptr;
    }
    return new CZipPackage(archive);
}

CZipPackage::~CZipPackage() { zip_discard(m_archive); }

int CZipPackage::ClassID() { return ClassId::Package; }

IFile* CZipPackage::Open(const char* name, int /*mode*/) {
    const std::string member = MemberName(name);
    if (member.empty()) return nullptr;
    zip_int64_t index = zip_name_locate(m_archive, member.c_str(), 0);
    if (index < 0) index = zip_name_locate(m_archive, member.c_str(), ZIP_FL_NOCASE);
    if (index < 0) return nullptr;
    std::string bytes;
    if (!ReadMember(m_archive, static_cast<zip_uint64_t>(index), &bytes)) return nullptr;
    try {
        return new CMemoryFile(member, std::move(bytes));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

}  // namespace Vexa::Package
