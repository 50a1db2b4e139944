/*
 * Describes caller-owned vertex memory as a buffer: Init fills the description from a known
 * element type, SetBase moves the data pointer by the address Init was given, and Lock hands back
 * that pointer with nothing to map.
 */
#include "geometry/memory_mapping_vbo.h"

namespace Vexa {

int BufferElementSize(int type) {
    switch (type) {
    case BufferType::Byte:
    case BufferType::UnsignedByte: return 1;
    case BufferType::Short:
    case BufferType::UnsignedShort: return 2;
    case BufferType::Float: return 4;
    default: return 0;
    }
}

const char* CMemoryMappingVBO::Name() { return "system.memory.buffer"; }
bool CMemoryMappingVBO::Save(IFile*) { return true; }

bool CMemoryMappingVBO::Init(int type, int components, int count, int, const void* data) {
    const int size = BufferElementSize(type);
    if (size == 0) return false;
    m_desc.type = type;
    m_desc.elementSize = static_cast<uint8_t>(size);
    m_desc.components = static_cast<uint16_t>(components);
    m_desc.count = count;
    m_desc.data = const_cast<void*>(data);
    // The data address doubles as the offset: after SetBase(b), data becomes b plus that address,
    // and SetBase(nullptr) puts data back where Init put it.
    m_offset = reinterpret_cast<uintptr_t>(data);
    return true;
}

int CMemoryMappingVBO::GetType() { return m_desc.type; }
int CMemoryMappingVBO::GetComponents() { return m_desc.components; }
int CMemoryMappingVBO::GetElementSize() { return m_desc.elementSize; }
// Computed in int: for example 3 float components over 100 elements give 3 x 4 x 100 = 1200 bytes.
int CMemoryMappingVBO::GetByteSize() { return int(m_desc.components) * m_desc.elementSize * m_desc.count; }

void CMemoryMappingVBO::SetBase(void* base) {
    m_desc.base = base;
    m_desc.data = reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(base) + m_offset);
}

void CMemoryMappingVBO::Reserved1() {}
void CMemoryMappingVBO::Reserved2() {}
void CMemoryMappingVBO::Reserved3() {}
void* CMemoryMappingVBO::Lock() { return m_desc.data; }
void CMemoryMappingVBO::Unlock() {}
bool CMemoryMappingVBO::Reserved4() { return false; }

}  // namespace Vexa
