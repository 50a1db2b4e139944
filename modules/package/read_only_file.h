#pragma once
// CReadOnlyFile: what every file a package hands out shares: a path it
// reports, no dependence table, writes that fail, and the bounds of Seek.
// The encodings come from EncodedFile; the derived class supplies the bytes
// (Read, Seek, Pos, Length, IsEOF). Counted; the caller of IPackage::Open
// owns the first reference.

#include <string>

#include "io/encoded_file.h"

namespace Vexa::Package {

class CReadOnlyFile : public EncodedFile {
public:
    explicit CReadOnlyFile(std::string path) : m_path(std::move(path)) {}

    // Package files carry no dependence table: AddDepdendence is ignored
    // (nothing could be written back), every alias is "", the count 0.
    void AddDepdendence(const char* name, const char* alias) override;
    const char* DependenceAlias(int index) override;
    const char* DependenceAlias(const char* name) override;
    int DependenceCount() override;

    // The name the file was opened under, normalised; names recorded inside
    // the file resolve against it, so they name files of the same package.
    const char* PathName() override;
    const char* DependencePathName(const char* name) override;
    const char* RelativePathName(const char* name) override;

    // Read-only: every write, sized or not, gives -1.
    int Write(const void* data, int size) override;
    void Flush() override;

protected:
    // The position Seek(offset, origin) asks for, when it lies within
    // [0, length]; false for other origins and for targets outside. A read
    // beyond the end has nothing to give, so Seek refuses to go there.
    static bool SeekTarget(int offset, int origin, int pos, int length, int* target);

private:
    std::string m_path;
};

}  // namespace Vexa::Package
