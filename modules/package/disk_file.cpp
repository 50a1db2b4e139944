/*
 * Reads a regular disk file through a C stream it owns, with its length taken once when it is
 * opened. Seeking uses the range check shared with the other read-only files.
 */
#include "disk_file.h"

#include <sys/stat.h>

#include <climits>

namespace Vexa::Package {

CDiskFile* CDiskFile::Open(const std::string& systemPath, std::string path) {
    FILE* stream = std::fopen(systemPath.c_str(), "rb");
    if (stream == nullptr) return nullptr;
    // fopen opens folders too; only a regular file has bytes to read.
    struct stat info {};
    // The size is checked against INT_MAX because positions and lengths travel as int.
    if (::fstat(::fileno(stream), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > INT_MAX) {
        std::fclose(stream);
        return nullptr;
    }
    return new CDiskFile(stream, static_cast<int>(info.st_size), std::move(path));
}

CDiskFile::CDiskFile(FILE* stream, int length, std::string path)
    : CReadOnlyFile(std::move(path)), m_stream(stream), m_length(length) {}

CDiskFile::~CDiskFile() { std::fclose(m_stream); }

bool CDiskFile::IsEOF() { return std::feof(m_stream) != 0 || std::ferror(m_stream) != 0; }

int CDiskFile::Pos() { return static_cast<int>(std::ftell(m_stream)); }

int CDiskFile::Length() { return m_length; }

int CDiskFile::Read(void* buffer, int size) {
    if (buffer == nullptr || size <= 0) return 0;
    // Fewer bytes than asked mean the end or a read error, which IsEOF then reports.
    return static_cast<int>(std::fread(buffer, 1, static_cast<size_t>(size), m_stream));
}

int CDiskFile::Seek(int offset, int origin) {
    int target = 0;
    // The target is worked out from the stream's current position, and the stream moves only when
    // the target lies in range.
    if (!SeekTarget(offset, origin, Pos(), m_length, &target)) return -1;
    return std::fseek(m_stream, target, SEEK_SET) == 0 ? 0 : -1;
}

}  // namespace Vexa::Package
