/*
 * Base for read-only package files: writing returns -1, flushing does nothing, no dependences are
 * reported, and path names derive from the stored path.
 */
#include "read_only_file.h"

#include <cstdint>

#include "io/file_path_names.h"

namespace Vexa::Package {

void CReadOnlyFile::AddDepdendence(const char*, const char*) {}
const char* CReadOnlyFile::DependenceAlias(int) { return ""; }
const char* CReadOnlyFile::DependenceAlias(const char*) { return ""; }
int CReadOnlyFile::DependenceCount() { return 0; }

const char* CReadOnlyFile::PathName() { return m_path.c_str(); }

const char* CReadOnlyFile::DependencePathName(const char* name) {
    return DependencePathNameBuffer(name, m_path.c_str());
}

const char* CReadOnlyFile::RelativePathName(const char* name) {
    return RelativePathNameBuffer(name, m_path.c_str());
}

int CReadOnlyFile::Write(const void*, int) { return -1; }
void CReadOnlyFile::Flush() {}

bool CReadOnlyFile::SeekTarget(int offset, int origin, int pos, int length, int* target) {
    int64_t base = 0;
    switch (origin) {
        case 0: base = 0; break;
        case 1: base = pos; break;
        case 2: base = length; break;
        default: return false;
    }
    // Summed in 64 bits so that pos plus a large offset cannot wrap. With length 100, origin 2 and
    // offset -30 give 70, while offset 1 gives 101 and is refused.
    const int64_t wanted = base + offset;
    if (wanted < 0 || wanted > length) return false;
    *target = static_cast<int>(wanted);
    return true;
}

}  // namespace Vexa::Package
