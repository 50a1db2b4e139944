/*
 * Fills a CMeshStream's bound vertex buffers from its mesh's arrays. Refresh turns flags into
 * calls to the writers, and StageChannels picks the texture-coordinate and tangent channels from
 * the material's maps. Each writer selects a mesh array and the face array that indexes it and
 * hands both to Write. Write locks the buffer of that semantic and channel and copies either
 * element by element for a static stream or per face corner across the stream's face range for a
 * dynamic one, then unlocks.
 */
#include "geometry/mesh_stream.h"

#include <algorithm>
#include <cstring>

#include "vexa/material.h"

namespace Vexa {

std::vector<int> StageChannels(IMaterial* material) {
    std::vector<int> channels;
    // Without a material or description nothing narrows the choice, so every channel below
    // LMesh::kMaxChannels is returned in order.
    const MaterialDescription* description = material != nullptr ? material->GetDescription() : nullptr;
    if (description == nullptr) {
        for (int c = 0; c < LMesh::kMaxChannels; ++c) channels.push_back(c);
        return channels;
    }
    // Map channels keep first-seen order; a channel shared by two maps appears once, and channels
    // at or above kMaxChannels are dropped.
    for (const MaterialMap& map : description->maps) {
        const int c = map.channel;
        if (c < LMesh::kMaxChannels && std::find(channels.begin(), channels.end(), c) == channels.end())
            channels.push_back(c);
    }
    return channels;
}

namespace {

template <class T>
const T* Data(const std::vector<std::vector<T>>& channels, int channel, size_t* count) {
    // A channel the mesh has no list for yields null and zero, so Write fills the buffer with
    // default values instead of reading.
    if (channel < 0 || size_t(channel) >= channels.size()) {
        *count = 0;
        return nullptr;
    }
    *count = channels[size_t(channel)].size();
    return channels[size_t(channel)].data();
}

}  // namespace

CMeshStream::CMeshStream(ICore* core, I3Device* device, IMesh* mesh, const Range& range, int kind, int usage,
                         bool indexed)
    : m_range(range), m_kind(kind), m_usage(usage), m_indexed(indexed), m_mesh(mesh), m_device(device), m_core(core) {}

CMeshStream::~CMeshStream() {
    SafeRelease(m_geometry);
    SafeRelease(m_material);
}

CMeshStream* CMeshStream::Copy() {
    // A stream without geometry, or whose geometry gives no copy, yields no copy.
    if (m_geometry == nullptr) return nullptr;
    IGeometryObject* geometry = m_geometry->Copy();
    if (geometry == nullptr) return nullptr;
    CMeshStream* copy = new CMeshStream(m_core, m_device, m_mesh, m_range, m_kind, m_usage, m_indexed);
    copy->SetGeometry(geometry);
    geometry->Release();  // the copy holds its own reference
    // The material is shared rather than copied; each stream then holds its own reference.
    copy->SetMaterial(m_material);
    return copy;
}

void CMeshStream::SetGeometry(IGeometryObject* geometry) { AssignRef(m_geometry, geometry); }

void CMeshStream::SetMaterial(IMaterial* material) { AssignRef(m_material, material); }

bool CMeshStream::Refresh(int flags) {
    if (m_geometry == nullptr) return false;
    // Texture coordinates and tangents follow the material's stage channels, while colours below
    // always use channel 0.
    if (flags & (kTexCoords | kTangents)) {
        for (int channel : StageChannels(m_material)) {
            if (flags & kTexCoords) WriteUVs(channel);
            if (flags & kTangents) WriteTangents(channel);
        }
    }
    if (flags & kPositions) WritePositions(nullptr);
    if (flags & kNormals) WriteNormals(nullptr);
    if (flags & kColors) WriteColors(0);
    if (flags & kIndices) WriteIndices();
    return true;
}

template <class T>
void CMeshStream::Write(int semantic, int channel, const std::vector<MeshFace>& corners, const T* values,
                        size_t count) {
    IVertexBuffer* buffer = m_geometry != nullptr ? m_geometry->GetBuffer(semantic, channel) : nullptr;
    if (buffer == nullptr || m_mesh == nullptr) return;
    // The buffer's byte size, each factor clamped at zero, divided into elements of T: 100
    // elements of three 4-byte floats are 1200 bytes, 100 values when T is three floats.
    const size_t bytes = size_t(std::max(0, buffer->GetCount())) * size_t(std::max(0, buffer->GetComponents())) *
                         size_t(std::max(0, buffer->GetElementSize()));
    const size_t capacity = bytes / sizeof(T);
    T* out = static_cast<T*>(buffer->Lock());
    if (out == nullptr) return;
    // Indices past count read as a default T, so a short mesh array leaves zeros instead of
    // reading beyond it.
    auto value = [&](size_t index) { return index < count ? values[index] : T(); };
    size_t written = 0;
    if (m_indexed) {
        if (out != values)  // memory buffers over the mesh's own array
            for (; written < capacity; ++written) out[written] = value(written);
    } else {
        const size_t first = size_t(std::max(0, m_range.firstFace));
        // The face range is clamped to the faces there are: firstFace 10 and faceCount 4 write
        // faces 10 to 13, 12 elements, each the value at that corner's index.
        const size_t end = std::min(corners.size(), first + size_t(std::max(0, m_range.faceCount)));
        // A face is written only when all three corners fit, so the buffer never ends in part of a
        // triangle.
        for (size_t f = first; f < end && written + 3 <= capacity; ++f)
            for (int c = 0; c < 3; ++c) out[written++] = value(corners[f][c]);
    }
    buffer->Unlock();
}

void CMeshStream::WritePositions(const Vector3* source) {
    if (m_mesh == nullptr) return;
    const LMesh& mesh = *m_mesh->Handle();
    Write(Semantic::Positions, 0, mesh.faces, source != nullptr ? source : mesh.positions.data(), mesh.positions.size());
}

void CMeshStream::WriteNormals(const Vector3* source) {
    if (m_mesh == nullptr) return;
    const LMesh& mesh = *m_mesh->Handle();
    // A source stands for normals per position, so its count follows the positions.
    const size_t count = source != nullptr ? mesh.positions.size() : mesh.normals.size();
    Write(Semantic::Normals, 0, mesh.faces, source != nullptr ? source : mesh.normals.data(), count);
}

template <class T>
void CMeshStream::WriteChannel(int semantic, int channel, const std::vector<std::vector<T>> LMesh::*lists,
                               const std::vector<MeshFace> LMesh::*corners) {
    if (m_mesh == nullptr) return;
    const LMesh& mesh = *m_mesh->Handle();
    size_t count;
    // The member pointers pair each array with its indexing faces: colours go through colorFaces,
    // tangents through faces, texture coordinates through uvFaces.
    const T* values = Data(mesh.*lists, channel, &count);
    Write(semantic, channel, mesh.*corners, values, count);
}

void CMeshStream::WriteColors(int channel) {
    WriteChannel(Semantic::Colors, channel, &LMesh::colors, &LMesh::colorFaces);
}

void CMeshStream::WriteTangents(int channel) {
    WriteChannel(Semantic::Tangents, channel, &LMesh::vertexTangents, &LMesh::faces);
}

void CMeshStream::WriteUVs(int channel) {
    WriteChannel(Semantic::TexCoords, channel, &LMesh::texCoords, &LMesh::uvFaces);
}

void CMeshStream::WriteIndices() {
    IVertexBuffer* buffer = m_geometry->GetBuffer(Semantic::Indices, 0);
    // Dynamic streams need no index buffer, their vertices already being in face-corner order.
    if (!m_indexed || buffer == nullptr || m_mesh == nullptr) return;
    const LMesh& mesh = *m_mesh->Handle();
    // Capacity is the window's element count, in 16-bit indices.
    const size_t capacity = size_t(std::max(0, buffer->GetCount()));
    uint16_t* out = static_cast<uint16_t*>(buffer->Lock());
    if (out == nullptr) return;
    const size_t first = size_t(std::max(0, m_range.firstFace));
    const size_t end = std::min(mesh.faces.size(), first + size_t(std::max(0, m_range.faceCount)));
    size_t written = 0;
    for (size_t f = first; f < end && written + 3 <= capacity; ++f)
        for (int c = 0; c < 3; ++c) out[written++] = mesh.faces[f][c];
    buffer->Unlock();
}

}  // namespace Vexa
