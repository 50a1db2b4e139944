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
#include <cstddef>
#include <cstring>
#include <iterator>
#include <string>
#include <type_traits>
#include <vector>

#include "vexa/file.h"

namespace Vexa {

// Walks indices and yields the table element each one names: lets a vector
// construct its elements in place from an indexed table.
template <class T>
class GatherIterator {
public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = const T*;
    using reference = const T&;

    // past is set when an index names none of the size elements; the
    // element at the table's start stands in for it.
    GatherIterator(const T* table, uint16_t size, bool* past, const uint16_t* index)
        : m_table(table), m_index(index), m_past(past), m_size(size) {}
    const T& operator*() const { return At(*m_index); }
    const T& operator[](difference_type n) const { return At(m_index[n]); }
    GatherIterator& operator++() { return ++m_index, *this; }
    GatherIterator operator++(int) { return With(m_index++); }
    GatherIterator& operator--() { return --m_index, *this; }
    GatherIterator operator--(int) { return With(m_index--); }
    GatherIterator& operator+=(difference_type n) { return m_index += n, *this; }
    GatherIterator& operator-=(difference_type n) { return m_index -= n, *this; }
    GatherIterator operator+(difference_type n) const { return With(m_index + n); }
    GatherIterator operator-(difference_type n) const { return With(m_index - n); }
    difference_type operator-(const GatherIterator& other) const { return m_index - other.m_index; }
    bool operator==(const GatherIterator& other) const { return m_index == other.m_index; }
    bool operator!=(const GatherIterator& other) const { return m_index != other.m_index; }
    bool operator<(const GatherIterator& other) const { return m_index < other.m_index; }

private:
    const T& At(uint16_t i) const {
        if (i < m_size) return m_table[i];
        *m_past = true;
        return m_table[0];
    }
    GatherIterator With(const uint16_t* index) const { return GatherIterator(m_table, m_size, m_past, index); }

    const T* m_table;
    const uint16_t* m_index;
    bool* m_past;
    uint16_t m_size;
};

// Indices read by ChunkReader::ReadIndices.
struct IndexSpan {
    const uint16_t* data = nullptr;
    size_t size = 0;
};

// The largest of count indices, 0 for none.
uint16_t LargestIndex(const uint16_t* indices, size_t count);

class ChunkReader {
public:
    explicit ChunkReader(IFile* file) : m_file(file), m_ok(file != nullptr) {}

    bool Ok() const { return m_ok; }
    // Marks the content invalid (a check of the caller failed).
    void Fail() { m_ok = false; }

    uint16_t ReadU16() { return ReadValue<uint16_t>(); }
    uint32_t ReadU32() { return ReadValue<uint32_t>(); }
    // One raw value (a float, an integer, a matrix); a value-initialised T
    // once the reader has failed.
    template <class T>
    T ReadValue() {
        static_assert(std::is_trivially_copyable_v<T>, "chunk values are raw bytes");
        T value{};
        ReadRaw(&value, sizeof value);
        return m_ok ? value : T{};
    }
    // A negative length is corrupt input. The text ends at its first zero
    // byte, as every string the engine reads.
    std::string ReadString();

    // A counted array of raw elements. The bytes land in a buffer kept per
    // element type and are copied out once, instead of clearing fresh
    // memory and reading over it.
    template <class T>
    void ReadArray(std::vector<T>* out) {
        static_assert(std::is_trivially_copyable_v<T>, "chunk arrays hold raw elements");
        out->clear();
        const uint16_t count = ReadU16();
        if (count == 0 || !m_ok) return;
        const T* values = ReadToBuffer<T>(count);
        if (values != nullptr) out->assign(values, values + count);
    }

    // The indices of an indexed array, read into a buffer kept per Slot
    // instead of a vector of their own: valid until the next read into the
    // same slot.
    template <int Slot>
    IndexSpan ReadIndices() {
        const uint16_t count = ReadU16();
        if (count == 0 || !m_ok) return {};
        // Buffer 0 of the type belongs to ReadArray and ReadTable.
        const uint16_t* indices = ReadToBuffer<uint16_t, Slot + 1>(count);
        return indices != nullptr ? IndexSpan{indices, count} : IndexSpan{};
    }

    // An indexed array whose indices were read before: the table follows
    // here. Element i of out = table[indices[i]]; an index past the table
    // fails, leaving out empty. The elements are built straight from the
    // table, without first clearing fresh memory that the gather overwrites
    // anyway, and the indices are checked as they are used.
    template <class T>
    void ReadTable(IndexSpan indices, std::vector<T>* out) {
        static_assert(std::is_trivially_copyable_v<T>, "chunk arrays hold raw elements");
        out->clear();
        const uint16_t size = ReadU16();
        const T* table = size != 0 ? ReadToBuffer<T>(size) : nullptr;
        if (!m_ok || indices.size == 0) return;
        if (size == 0) {
            m_ok = false;
            return;
        }
        bool past = false;
        using Gather = GatherIterator<T>;
        out->assign(Gather(table, size, &past, indices.data), Gather(table, size, &past, indices.data + indices.size));
        if (past) {
            out->clear();
            m_ok = false;
        }
    }

    void ReadRaw(void* data, size_t size);

private:
    // Reads count elements into a buffer kept between reads, one per
    // element type and buffer number (tables are thrown away after their
    // gather, so loading maps no fresh memory for them); null when the file
    // has fewer.
    template <class T, int Buffer = 0>
    const T* ReadToBuffer(size_t count) {
        static thread_local std::vector<T> buffer;
        if (!m_ok) return nullptr;
        if (buffer.size() < count) buffer.resize(count);
        ReadRaw(buffer.data(), sizeof(T) * count);
        return m_ok ? buffer.data() : nullptr;
    }

    IFile* m_file;
    bool m_ok;
};

class ChunkWriter {
public:
    explicit ChunkWriter(IFile* file) : m_file(file), m_ok(file != nullptr) {}

    // False once the file refused a write.
    bool Ok() const { return m_ok; }

    void WriteU16(uint16_t value) { WriteValue(value); }
    void WriteU32(uint32_t value) { WriteValue(value); }
    template <class T>
    void WriteValue(const T& value) {
        static_assert(std::is_trivially_copyable_v<T>, "chunk values are raw bytes");
        WriteRaw(&value, sizeof value);
    }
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
