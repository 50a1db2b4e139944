/*
 * Vertex buffers keep their elements in a byte vector sized by Init. The GPU kind also copies that
 * vector into a GL array buffer on Init and on each Unlock. The memory kind keeps Upload empty and
 * is drawn from the vector's address. A descriptor mirrors the type, component size, components,
 * count and data address for the engine.
 */
#include "vertex_buffer.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstring>
#include <limits>

#include "vexa/class_ids.h"

namespace Vexa::Device {

namespace {

class CGpuVertexBuffer final : public CVertexBuffer {
public:
    ~CGpuVertexBuffer() override {
        if (m_id != 0) glDeleteBuffers(1, &m_id);
    }
    unsigned BufferId() const override { return m_id; }
    void Unlock() override { Upload(m_usage); }

protected:
    void Upload(int usage) override {
        // A Memory usage is replaced by StaticDraw for the buffer object, and the usage kept here
        // is reused by Unlock.
        m_usage = usage == BufferUsage::Memory ? BufferUsage::StaticDraw : usage;
        if (m_id == 0) glGenBuffers(1, &m_id);
        // Engine buffers that window onto this one find the buffer object here.
        m_desc.reserved = static_cast<int32_t>(m_id);
        glBindBuffer(GL_ARRAY_BUFFER, m_id);
        // The whole storage is sent each time, not only the elements within count.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_storage.size()), m_storage.data(),
                     static_cast<GLenum>(m_usage));
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }

private:
    unsigned m_id = 0;
    int m_usage = BufferUsage::StaticDraw;
};

class CMemoryVertexBuffer final : public CVertexBuffer {};

}  // namespace

int ComponentSize(int type) {
    switch (type) {
    case GL_BYTE:
    case GL_UNSIGNED_BYTE: return 1;
    case GL_SHORT:
    case GL_UNSIGNED_SHORT: return 2;
    case GL_INT:
    case GL_UNSIGNED_INT:
    case GL_FLOAT: return 4;
    default: return 0;
    }
}

CVertexBuffer* CVertexBuffer::Create(int kind) {
    if (kind == kMemory) return new CMemoryVertexBuffer();
    if (kind == kGpu) return new CGpuVertexBuffer();
    return nullptr;
}

int CVertexBuffer::ClassID() { return ClassId::VertexBuffer; }

bool CVertexBuffer::Init(int type, int components, int count, int usage, const void* data) {
    const int size = ComponentSize(type);
    // Up to 16 components: a matrix palette is one 4x4 matrix per element.
    if (size == 0 || components < 1 || components > 16 || count < 0) return false;
    // Counted in 64 bits: 4-byte floats with 16 components and 40,000,000 elements make
    // 2,560,000,000 bytes, above INT_MAX, so they are refused instead of wrapping.
    const long long bytes = static_cast<long long>(size) * components * count;
    if (bytes > std::numeric_limits<int>::max()) return false;
    m_storage.assign(static_cast<std::size_t>(bytes), 0);
    if (data != nullptr && bytes > 0) std::memcpy(m_storage.data(), data, static_cast<std::size_t>(bytes));
    m_desc.type = type;
    m_desc.elementSize = static_cast<uint8_t>(size);  // of one component, as every engine buffer
    m_desc.components = static_cast<uint16_t>(components);
    m_desc.count = count;
    m_desc.data = m_storage.data();
    // SetCount can lower the count below this but never raise it above.
    m_capacity = count;
    Upload(usage);
    return true;
}

int CVertexBuffer::GetByteSize() {
    // Follows the current count, so after SetCount it may be less than the storage.
    return static_cast<int>(m_desc.elementSize) * static_cast<int>(m_desc.components) * m_desc.count;
}

void CVertexBuffer::SetCount(int count) {
    if (count < 0) count = 0;
    m_desc.count = count < m_capacity ? count : m_capacity;
}

void* CVertexBuffer::Lock() { return m_storage.empty() ? nullptr : m_storage.data(); }

void CVertexBuffer::Unlock() {}

}  // namespace Vexa::Device
