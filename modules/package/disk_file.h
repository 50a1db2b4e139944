#pragma once
// CDiskFile: a file of a folder package (kinds 2 and 3), read through a C
// stream so that a large data file is not held in memory twice. Owns the
// stream and closes it when the last reference goes.

#include <cstdio>
#include <string>

#include "read_only_file.h"

namespace Vexa::Package {

class CDiskFile final : public CReadOnlyFile {
public:
    // The opened regular file at systemPath, reporting path as its name; null
    // when it cannot be opened, is no regular file or is too long for the
    // 32-bit positions of IFile.
    static CDiskFile* Open(const std::string& systemPath, std::string path);
    ~CDiskFile() override;
    CDiskFile(const CDiskFile&) = delete;
    CDiskFile& operator=(const CDiskFile&) = delete;

    // The stream's end-of-file indicator; also set after a read error, so
    // that every reading loop ends.
    bool IsEOF() override;
    int Pos() override;
    // Taken when the file was opened.
    int Length() override;
    int Read(void* buffer, int size) override;
    // Within [0, Length()] only; -1 otherwise, and nothing changes.
    int Seek(int offset, int origin) override;

private:
    CDiskFile(FILE* stream, int length, std::string path);

    FILE* m_stream;
    int m_length;
};

}  // namespace Vexa::Package
