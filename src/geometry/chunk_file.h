#pragma once
// The chunk encoding shared by the chunk records (meshes, skins, help
// points): strings as a signed 16-bit length and the bytes, counted arrays
// as an unsigned 16-bit element count and the elements' raw bytes, and
// indexed arrays (indices into a table of distinct values). Little-endian
// raw memory through IFile::Read and IFile::Write.
//
// ChunkReader never reads past the bytes the file delivers: a short read
// marks the reader failed, every later read is then skipped and yields
// empty values, and the caller checks Ok() once at the end.

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "vexa/file.h"

namespace Vexa {

class ChunkReader {
public:
    explicit ChunkReader(IFile* file) : m_file(file), m_ok(file != nullptr) {}

    bool Ok() const { return m_ok; }
    // Marks the content invalid (a check of the caller failed).
    void Fail() { m_ok = false; }

    uint16_t ReadU16();
    uint32_t ReadU32();
    // A negative length is corrupt input. The text ends at its first zero
    // byte, as every string the engine reads.
    std::string ReadString();

    // A counted array of raw elements.
    template <class T>
    void ReadArray(std::vector<T>* out) {
        static_assert(std::is_trivially_copyable_v<T>, "chunk arrays hold raw elements");
        const uint16_t count = ReadU16();
        out->resize(m_ok ? count : 0);
        if (count != 0 && m_ok) ReadRaw(out->data(), sizeof(T) * count);
        if (!m_ok) out->clear();
    }

    // An indexed array whose indices were read before: the table follows
    // here. Element i of out = table[indices[i]]; an index past the table
    // fails.
    template <class T>
    void ReadTable(const std::vector<uint16_t>& indices, std::vector<T>* out) {
        static_assert(std::is_trivially_copyable_v<T>, "chunk arrays hold raw elements");
        out->clear();
        const uint16_t size = ReadU16();
        const unsigned char* table = ReadToScratch(sizeof(T) * size);
        if (table == nullptr) return;
        out->resize(indices.size());
        T* values = out->data();
        for (size_t i = 0; i < indices.size(); ++i) {
            const size_t index = indices[i];
            if (index >= size) {
                m_ok = false;
                out->clear();
                return;
            }
            std::memcpy(static_cast<void*>(values + i), table + index * sizeof(T), sizeof(T));
        }
    }

    void ReadRaw(void* data, size_t size);

private:
    // Reads size bytes into a scratch buffer kept between reads (loading
    // does not map fresh memory for tables it throws away); null when the
    // file has fewer.
    const unsigned char* ReadToScratch(size_t size);

    IFile* m_file;
    bool m_ok;
};

class ChunkWriter {
public:
    explicit ChunkWriter(IFile* file) : m_file(file), m_ok(file != nullptr) {}

    // False once the file refused a write.
    bool Ok() const { return m_ok; }

    void WriteU16(uint16_t value) { WriteRaw(&value, sizeof value); }
    void WriteU32(uint32_t value) { WriteRaw(&value, sizeof value); }
    // Text longer than 32767 bytes is cut so that the length stays true.
    void WriteString(const std::string& text);

    // The caller has checked that count fits 16 bits.
    template <class T>
    void WriteArray(const T* data, size_t count) {
        static_assert(std::is_trivially_copyable_v<T>, "chunk arrays hold raw elements");
        WriteU16(static_cast<uint16_t>(count));
        if (count != 0) WriteRaw(data, sizeof(T) * count);
    }
    template <class T>
    void WriteArray(const std::vector<T>& values) {
        WriteArray(values.data(), values.size());
    }

    void WriteRaw(const void* data, size_t size);

private:
    IFile* m_file;
    bool m_ok;
};

}  // namespace Vexa
