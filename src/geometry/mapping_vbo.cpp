/*
 * Gives the shared vertex-buffer base its fixed behaviour: the vertex-buffer class id, no copy, no
 * load, and count and base kept in the description.
 */
#include "geometry/mapping_vbo.h"

#include "vexa/class_ids.h"

namespace Vexa {

int CMappingVBO::ClassID() { return ClassId::VertexBuffer; }
IDataSL* CMappingVBO::Copy() { return nullptr; }
void CMappingVBO::SetLoadFlags(short) {}
bool CMappingVBO::Load(IFile*) { return false; }
const VertexBufferDesc* CMappingVBO::GetDesc() { return &m_desc; }
int CMappingVBO::GetCount() { return m_desc.count; }
void CMappingVBO::SetCount(int count) { m_desc.count = count; }
void* CMappingVBO::GetBase() { return m_desc.base; }

}  // namespace Vexa
