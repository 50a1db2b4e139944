#pragma once
// CVBOMappingVBO (class id 1008, "proxy.buffer"): a window onto a range of
// another vertex buffer, so that one buffer filled for a whole mesh serves
// the stream of each subset. Holds one reference to its target. Its
// description is a copy of the target's, with the base field used as the
// window's byte offset and the count as the window's element count; type,
// sizes, locking and the byte size are the target's. Counted; made directly
// by the stream cooker.

#include <cstddef>

#include "geometry/mapping_vbo.h"

namespace Vexa {

class CVBOMappingVBO final : public CMappingVBO {
public:
    // A window of count elements starting offset bytes into target (which
    // must not be null).
    CVBOMappingVBO(IVertexBuffer* target, size_t offset, int count);
    ~CVBOMappingVBO() override;
    CVBOMappingVBO(const CVBOMappingVBO&) = delete;
    CVBOMappingVBO& operator=(const CVBOMappingVBO&) = delete;

    const char* Name() override;
    // Refused: false. GetCount and GetBase answer the window's element
    // count and byte offset.
    bool Save(IFile* file) override;

    // Refused: a window describes no memory of its own.
    bool Init(int type, int components, int count, int usage, const void* data) override;
    int GetType() override;
    int GetComponents() override;
    int GetElementSize() override;
    // The target's whole size.
    int GetByteSize() override;
    void SetBase(void* offset) override;
    void Reserved1() override;
    void Reserved2() override;
    void Reserved3() override;
    // The target's locked address plus the offset; null when the target
    // gives none.
    void* Lock() override;
    void Unlock() override;
    bool Reserved4() override;

    IVertexBuffer* Target() const { return m_target; }
    size_t Offset() const { return reinterpret_cast<size_t>(m_desc.base); }

private:
    IVertexBuffer* m_target;  // one reference
};

}  // namespace Vexa
