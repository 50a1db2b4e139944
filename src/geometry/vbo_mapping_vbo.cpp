/*
 * Every query and the lock calls go to the target buffer. The window keeps only its own
 * description, whose base field carries the byte offset. Lock is the one call that adds that
 * offset to what the target returns.
 */
#include "geometry/vbo_mapping_vbo.h"

namespace Vexa {

CVBOMappingVBO::CVBOMappingVBO(IVertexBuffer* target, size_t offset, int count) : m_target(target) {
    m_target->AddRef();
    // The target's description is copied first so that the window reports the target's fields;
    // base and count are then overwritten, so a target without a description leaves only those two
    // set here.
    if (const VertexBufferDesc* desc = m_target->GetDesc()) m_desc = *desc;
    m_desc.base = reinterpret_cast<void*>(offset);
    m_desc.count = count;
}

CVBOMappingVBO::~CVBOMappingVBO() { m_target->Release(); }

const char* CVBOMappingVBO::Name() { return "proxy.buffer"; }
bool CVBOMappingVBO::Save(IFile*) { return false; }

bool CVBOMappingVBO::Init(int, int, int, int, const void*) { return false; }
int CVBOMappingVBO::GetType() { return m_target->GetType(); }
int CVBOMappingVBO::GetComponents() { return m_target->GetComponents(); }
int CVBOMappingVBO::GetElementSize() { return m_target->GetElementSize(); }
int CVBOMappingVBO::GetByteSize() { return m_target->GetByteSize(); }
void CVBOMappingVBO::SetBase(void* offset) { m_desc.base = offset; }
void CVBOMappingVBO::Reserved1() { m_target->Reserved1(); }
void CVBOMappingVBO::Reserved2() { m_target->Reserved2(); }
void CVBOMappingVBO::Reserved3() { m_target->Reserved3(); }

void* CVBOMappingVBO::Lock() {
    char* address = static_cast<char*>(m_target->Lock());
    // Example: a target locked at address A with offset 48 gives A + 48, while a null lock stays
    // null rather than becoming address 48.
    return address == nullptr ? nullptr : address + Offset();
}

void CVBOMappingVBO::Unlock() { m_target->Unlock(); }
bool CVBOMappingVBO::Reserved4() { return m_target->Reserved4(); }

}  // namespace Vexa
