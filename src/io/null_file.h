#pragma once
// CNullFile: a write sink that stores nothing and counts the bytes written
// to it, so that a record's length is known before it is written for real.
// Shares the encodings of cFile, so it counts exactly what a cFile would
// receive. Made directly by its user (class id 4) or by scripts; counted.

#include <cstdint>
#include <string>

#include "io/encoded_file.h"

namespace Vexa {

class CNullFile : public EncodedFile {
public:
    // path is what PathName reports; null counts as "".
    explicit CNullFile(const char* path);

    int ClassID() override;

    // The table is always empty; a name's alias is the file's own path.
    void AddDepdendence(const char* name, const char* alias) override;
    const char* DependenceAlias(int index) override;
    const char* DependenceAlias(const char* name) override;
    int DependenceCount() override;

    const char* PathName() override;
    const char* DependencePathName(const char* name) override;
    const char* RelativePathName(const char* name) override;

    // Never at an end; position and length are the byte count.
    bool IsEOF() override;
    int Pos() override;
    int Length() override;

    // Reading gives nothing: every value reads as 0 or "".
    int Read(void* buffer, int size) override;
    // Counts size bytes (held at INT_MAX); -1 for a negative size.
    int Write(const void* data, int size) override;
    int Seek(int offset, int origin) override;
    void Flush() override;

    // Counts the prefix and the bytes but returns only the text length.
    int WriteString(const char* text) override;
    int WriteString(std::string& text) override;

private:
    std::string m_path;
    int32_t m_count = 0;
};

}  // namespace Vexa
