#include "geometry/chunk_file.h"

#include <algorithm>
#include <climits>

#include "io/encoded_file.h"

namespace Vexa {

void ChunkReader::ReadRaw(void* data, size_t size) {
    if (!m_ok) return;
    if (size > size_t(INT_MAX) || m_file->Read(data, int(size)) != int(size)) m_ok = false;
}

const unsigned char* ChunkReader::ReadToScratch(size_t size) {
    static thread_local std::vector<unsigned char> buffer;
    if (!m_ok) return nullptr;
    if (buffer.size() < size) buffer.resize(size);
    ReadRaw(buffer.data(), size);
    return m_ok ? buffer.data() : nullptr;
}

uint16_t ChunkReader::ReadU16() {
    uint16_t value = 0;
    ReadRaw(&value, sizeof value);
    return m_ok ? value : 0;
}

uint32_t ChunkReader::ReadU32() {
    uint32_t value = 0;
    ReadRaw(&value, sizeof value);
    return m_ok ? value : 0;
}

std::string ChunkReader::ReadString() {
    int16_t length = 0;
    ReadRaw(&length, sizeof length);
    if (!m_ok) return std::string();
    if (length < 0) {
        m_ok = false;
        return std::string();
    }
    std::string text(size_t(length), '\0');
    if (length != 0) ReadRaw(text.data(), text.size());
    if (!m_ok) return std::string();
    text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
    return text;
}

void ChunkWriter::WriteRaw(const void* data, size_t size) {
    if (!m_ok) return;
    if (size > size_t(INT_MAX) || m_file->Write(data, int(size)) != int(size)) m_ok = false;
}

void ChunkWriter::WriteString(const std::string& text) {
    const size_t length = std::min(text.size(), size_t(kMaxFileStringLength));
    const int16_t prefix = static_cast<int16_t>(length);
    WriteRaw(&prefix, sizeof prefix);
    if (length != 0) WriteRaw(text.data(), length);
}

}  // namespace Vexa
