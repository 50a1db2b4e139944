#include "geometry/vbo_mapping_vbo.h"

#include "vexa/class_ids.h"

namespace Vexa {

CVBOMappingVBO::CVBOMappingVBO(IVertexBuffer* target, size_t offset, int count) : m_target(target) {
    m_target->AddRef();
    if (const VertexBufferDesc* desc = m_target->GetDesc()) m_desc = *desc;
    m_desc.base = reinterpret_cast<void*>(offset);
    m_desc.count = count;
}

CVBOMappingVBO::~CVBOMappingVBO() { m_target->Release(); }

int CVBOMappingVBO::ClassID() { return ClassId::VertexBuffer; }
IDataSL* CVBOMappingVBO::Copy() { return nullptr; }
const char* CVBOMappingVBO::Name() { return "proxy.buffer"; }
void CVBOMappingVBO::SetLoadFlags(short) {}
bool CVBOMappingVBO::Save(IFile*) { return false; }
bool CVBOMappingVBO::Load(IFile*) { return false; }

const VertexBufferDesc* CVBOMappingVBO::GetDesc() { return &m_desc; }
bool CVBOMappingVBO::Init(int, int, int, int, const void*) { return false; }
int CVBOMappingVBO::GetType() { return m_target->GetType(); }
int CVBOMappingVBO::GetComponents() { return m_target->GetComponents(); }
int CVBOMappingVBO::GetElementSize() { return m_target->GetElementSize(); }
int CVBOMappingVBO::GetCount() { return m_desc.count; }
int CVBOMappingVBO::GetByteSize() { return m_target->GetByteSize(); }
void* CVBOMappingVBO::GetBase() { return m_desc.base; }
void CVBOMappingVBO::SetBase(void* offset) { m_desc.base = offset; }
void CVBOMappingVBO::SetCount(int count) { m_desc.count = count; }
void CVBOMappingVBO::Reserved1() { m_target->Reserved1(); }
void CVBOMappingVBO::Reserved2() { m_target->Reserved2(); }
void CVBOMappingVBO::Reserved3() { m_target->Reserved3(); }

void* CVBOMappingVBO::Lock() {
    char* address = static_cast<char*>(m_target->Lock());
    return address == nullptr ? nullptr : address + Offset();
}

void CVBOMappingVBO::Unlock() { m_target->Unlock(); }
bool CVBOMappingVBO::Reserved4() { return m_target->Reserved4(); }

}  // namespace Vexa
