#pragma once
// A file object over a byte string in memory: what a test writes can be
// compared byte for byte and read back, and hand-made (truncated, corrupt)
// bytes can be loaded without touching the disk. Counted like every file.
// Free of the test framework: the fuzz targets read their input through it.

#include <algorithm>
#include <cstring>
#include <string>

#include "io/encoded_file.h"

namespace Vexa::TestKit {

class MemoryFile final : public EncodedFile {
public:
    MemoryFile() = default;
    explicit MemoryFile(std::string bytes) : m_bytes(std::move(bytes)) {}

    const std::string& Bytes() const { return m_bytes; }

    void AddDepdendence(const char*, const char*) override {}
    const char* DependenceAlias(int) override { return ""; }
    const char* DependenceAlias(const char*) override { return ""; }
    int DependenceCount() override { return 0; }
    const char* PathName() override { return ""; }
    const char* DependencePathName(const char* name) override { return name; }
    const char* RelativePathName(const char* name) override { return name; }
    bool IsEOF() override { return m_pos >= m_bytes.size(); }
    int Pos() override { return int(m_pos); }
    int Length() override { return int(m_bytes.size()); }
    int Read(void* buffer, int size) override {
        if (size <= 0) return 0;
        const size_t count = std::min(size_t(size), m_bytes.size() - std::min(m_pos, m_bytes.size()));
        if (count != 0) std::memcpy(buffer, m_bytes.data() + m_pos, count);
        m_pos += count;
        return int(count);
    }
    int Write(const void* data, int size) override {
        if (size < 0) return -1;
        if (m_pos + size_t(size) > m_bytes.size()) m_bytes.resize(m_pos + size_t(size));
        if (size != 0) std::memcpy(m_bytes.data() + m_pos, data, size_t(size));
        m_pos += size_t(size);
        return size;
    }
    int Seek(int offset, int origin) override {
        const long base = origin == 0 ? 0 : origin == 1 ? long(m_pos) : long(m_bytes.size());
        if (base + offset < 0) return -1;
        m_pos = size_t(base + offset);
        return 0;
    }
    void Flush() override {}

private:
    std::string m_bytes;
    size_t m_pos = 0;
};

}  // namespace Vexa::TestKit
