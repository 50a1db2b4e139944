#include "zip_package.h"

#include <zip.h>

#include <climits>
#include <new>

#include "member_file_reader.h"
#include "member_name.h"
#include "memory_file.h"
#include "vexa/class_ids.h"

namespace Vexa::Package {

CZipPackage* CZipPackage::Open(const std::string& path, const char* password) {
    int error = 0;
    // Consistency checks make libzip refuse archives whose directory does
    // not match the local headers instead of failing later, member by member.
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (archive == nullptr) return nullptr;
    // libzip keeps the password for every member it opens later; this class
    // holds no copy of its own.
    if (password != nullptr && password[0] != '\0' && zip_set_default_password(archive, password) != 0) {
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
