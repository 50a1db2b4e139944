#pragma once
// Vertex buffers the device hands out. Kind 1 keeps its elements in engine
// memory and the device passes their address on every draw; kind 2 keeps
// them in a GPU buffer object made with the requested usage (and a copy in
// memory that Lock hands out and Unlock uploads).

#include <cstdint>
#include <vector>

#include "vexa/counted.h"
#include "vexa/render.h"

namespace Vexa::Device {

class CVertexBuffer : public Counted<IVertexBuffer> {
public:
    static constexpr int kMemory = 1;
    static constexpr int kGpu = 2;

    // A new buffer of kind 1 or 2 (one reference), or null for another kind.
    static CVertexBuffer* Create(int kind);

    int ClassID() override;
    IDataSL* Copy() override { return nullptr; }
    const char* Name() override { return ""; }
    void SetLoadFlags(short) override {}
    bool Save(IFile*) override { return false; }
    bool Load(IFile*) override { return false; }

    const VertexBufferDesc* GetDesc() override { return &m_desc; }
    bool Init(int type, int components, int count, int usage, const void* data) override;
    int GetType() override { return m_desc.type; }
    int GetComponents() override { return m_desc.components; }
    int GetElementSize() override { return m_desc.elementSize; }
    int GetCount() override { return m_desc.count; }
    int GetByteSize() override;
    void* GetBase() override { return m_desc.base; }
    void SetBase(void* base) override { m_desc.base = base; }
    // Clamped to the elements Init made room for.
    void SetCount(int count) override;
    void Reserved1() override {}
    void Reserved2() override {}
    void Reserved3() override {}
    void* Lock() override;
    void Unlock() override;
    bool Reserved4() override { return false; }

    // The buffer object (0 for engine memory) and the address to hand to a
    // pointer call: the offset 0 in the buffer object, or the memory itself.
    virtual unsigned BufferId() const { return 0; }
    const void* DrawPointer() const { return BufferId() != 0 ? nullptr : m_storage.data(); }

protected:
    CVertexBuffer() = default;
    virtual void Upload(int usage) {}

    VertexBufferDesc m_desc;
    std::vector<uint8_t> m_storage;
    int m_capacity = 0;  // elements Init made room for
};

// The size in bytes of one component of the element type, or 0 when the
// type is not one the device draws with.
int ComponentSize(int type);

}  // namespace Vexa::Device
