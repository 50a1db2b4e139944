#pragma once
// CMemoryFile: a package member held in memory. Zip members are decrypted
// and inflated whole when they are opened, because neither an encrypted nor
// a compressed zip stream can seek; the file owns its bytes, so it outlives
// the package that made it.

#include <string>

#include "read_only_file.h"

namespace Vexa::Package {

class CMemoryFile final : public CReadOnlyFile {
public:
    // bytes is at most INT_MAX long (the package checks).
    CMemoryFile(std::string path, std::string bytes);

    // Set, as for a C stream, by a read that wanted more than was left;
    // cleared by a successful Seek.
    bool IsEOF() override;
    int Pos() override;
    int Length() override;
    int Read(void* buffer, int size) override;
    // Within [0, Length()] only; -1 otherwise, and nothing changes.
    int Seek(int offset, int origin) override;

private:
    std::string m_bytes;
    int m_pos = 0;
    bool m_eof = false;
};

}  // namespace Vexa::Package
