/*
 * Serves a read-only file from a string it owns, tracking a position and an end flag.
 */
#include "memory_file.h"

#include <algorithm>
#include <cstring>

namespace Vexa::Package {

CMemoryFile::CMemoryFile(std::string path, std::string bytes)
    : CReadOnlyFile(std::move(path)), m_bytes(std::move(bytes)) {}

bool CMemoryFile::IsEOF() { return m_eof; }
int CMemoryFile::Pos() { return m_pos; }
int CMemoryFile::Length() { return static_cast<int>(m_bytes.size()); }

int CMemoryFile::Read(void* buffer, int size) {
    if (buffer == nullptr || size <= 0) return 0;
    // With 10 bytes and position 8, a read of 5 copies 2 bytes and sets the end flag.
    const int count = std::min(size, Length() - m_pos);
    std::memcpy(buffer, m_bytes.data() + m_pos, static_cast<size_t>(count));
    m_pos += count;
    if (count < size) m_eof = true;
    return count;
}

int CMemoryFile::Seek(int offset, int origin) {
    int target = 0;
    if (!SeekTarget(offset, origin, m_pos, Length(), &target)) return -1;
    m_pos = target;
    // Any successful seek clears the flag, even a seek to the end.
    m_eof = false;
    return 0;
}

}  // namespace Vexa::Package
