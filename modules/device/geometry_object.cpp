/*
 * Holds one draw's material, its vertex buffers keyed by semantic and channel, three indexed
 * matrices, a world matrix and flags. Bind and SetMaterial keep one reference per slot.
 */
#include "geometry_object.h"

#include "vexa/class_ids.h"

namespace Vexa::Device {

CGeometryObject::~CGeometryObject() {
    SafeRelease(m_material);
    for (auto& entry : m_buffers) SafeRelease(entry.second);
}

int CGeometryObject::ClassID() { return ClassId::GeometryObject; }

void CGeometryObject::SetMaterial(IMaterial* material) { AssignRef(m_material, material); }

void CGeometryObject::Bind(IVertexBuffer* buffer, int semantic, int channel) {
    const auto key = std::make_pair(semantic, channel);
    if (buffer == nullptr) {
        auto found = m_buffers.find(key);
        if (found == m_buffers.end()) return;
        // The map entry is erased before the buffer is released, so the map never holds a pointer
        // that is being released.
        IVertexBuffer* old = found->second;
        m_buffers.erase(found);
        SafeRelease(old);
        return;
    }
    AssignRef(m_buffers[key], buffer);
}

IVertexBuffer* CGeometryObject::GetBuffer(int semantic, int channel) {
    auto found = m_buffers.find(std::make_pair(semantic, channel));
    return found == m_buffers.end() ? nullptr : found->second;
}

// The clone takes its own references through SetMaterial and Bind rather than copying pointers, so
// each object releases only what it holds.
IGeometryObject* CGeometryObject::Copy() {
    auto* copy = new CGeometryObject();
    copy->SetMaterial(m_material);
    for (const auto& entry : m_buffers) copy->Bind(entry.second, entry.first.first, entry.first.second);
    for (int i = 0; i < 3; ++i) copy->m_matrices[i] = m_matrices[i];
    copy->m_world = m_world;
    copy->m_flags = m_flags;
    return copy;
}

void CGeometryObject::SetMatrix(const MatriX4* m, int index) {
    // The index is 1-based: index 1 is stored in m_matrices[0].
    if (m == nullptr || index < 1 || index > 3) return;
    m_matrices[index - 1] = *m;
}

void CGeometryObject::SetWorldMatrix(const MatriX4* m) {
    if (m != nullptr) m_world = *m;
}

}  // namespace Vexa::Device
