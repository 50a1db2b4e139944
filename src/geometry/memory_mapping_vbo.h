#pragma once
// CMemoryMappingVBO (class id 1008, "system.memory.buffer"): a vertex buffer
// description over memory the engine owns, usually a mesh's own arrays, so
// that drawing reads them without a copy. It owns no memory: whoever owns
// the arrays keeps them alive and in place while the buffer is used.
// Counted; made directly by its user (the stream cooker).

#include <cstdint>

#include "geometry/mapping_vbo.h"

namespace Vexa {

// Byte size of one component of a buffer element type; 0 for a type the
// engine does not know.
int BufferElementSize(int type);

class CMemoryMappingVBO final : public CMappingVBO {
public:
    const char* Name() override;
    // Nothing to write: true.
    bool Save(IFile* file) override;

    // Describes count elements of components values of type at data, which
    // becomes both the data pointer and the offset from a later base. False,
    // leaving the buffer undescribed, for an unknown type.
    bool Init(int type, int components, int count, int usage, const void* data) override;
    int GetType() override;
    int GetComponents() override;
    int GetElementSize() override;
    // components x element size x count.
    int GetByteSize() override;
    // The data pointer becomes base + the offset Init was given.
    void SetBase(void* base) override;
    void Reserved1() override;
    void Reserved2() override;
    void Reserved3() override;
    // The data pointer; nothing to map.
    void* Lock() override;
    void Unlock() override;
    bool Reserved4() override;

private:
    uintptr_t m_offset = 0;
};

}  // namespace Vexa
