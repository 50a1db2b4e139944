// The file form of CMesh: name, flags, subsets, faces, then the vertex
// arrays either indexed (flag kIndexed: index arrays into tables of distinct
// values) or plain, then the box as CAABB writes it.

#include <algorithm>

#include "geometry/chunk_file.h"
#include "geometry/mesh.h"
#include "geometry/value_index.h"

namespace Vexa {

namespace {

constexpr uint32_t kUnsetFlags = 0xFFFFFFFFu;

template <class T>
void WriteIndexed(ChunkWriter& writer, std::vector<uint16_t>* indices, std::vector<T>* table, const std::vector<T>& values) {
    ValueIndex<T>::Build(values.data(), values.size(), indices, table);
    writer.WriteArray(*indices);
}

// The arrays of one texture channel, empty where the mesh lacks a list.
struct ChannelArrays {
    const std::vector<Vector2>* texCoords;
    const std::vector<Vector3>* faceTangents;
    const std::vector<Vector3>* vertexTangents;
};

ChannelArrays Channel(const LMesh& mesh, size_t c) {
    static const std::vector<Vector2> noTexCoords;
    static const std::vector<Vector3> noTangents;
    return {c < mesh.texCoords.size() ? &mesh.texCoords[c] : &noTexCoords,
            c < mesh.faceTangents.size() ? &mesh.faceTangents[c] : &noTangents,
            c < mesh.vertexTangents.size() ? &mesh.vertexTangents[c] : &noTangents};
}

size_t SavedChannels(const LMesh& mesh) { return std::min(mesh.texCoords.size(), size_t(LMesh::kMaxChannels)); }

// Every count the file form holds fits its 16-bit field.
bool CountsFit(const LMesh& mesh) {
    auto fits = [](size_t n) { return n <= LMesh::kMaxCount; };
    bool ok = fits(mesh.subsets.size()) && fits(mesh.faces.size()) && fits(mesh.uvFaces.size()) &&
              fits(mesh.colorFaces.size()) && fits(mesh.positions.size()) && fits(mesh.normals.size()) &&
              fits(mesh.colors.size());
    for (size_t c = 0; ok && c < SavedChannels(mesh); ++c) {
        const ChannelArrays channel = Channel(mesh, c);
        ok = fits(channel.texCoords->size()) && fits(channel.faceTangents->size()) &&
             fits(channel.vertexTangents->size());
    }
    for (const auto& colors : mesh.colors) ok = ok && fits(colors.size());
    return ok;
}

void ReadSubsets(ChunkReader& reader, std::vector<LMeshSubset>* subsets) {
    const uint16_t count = reader.ReadU16();
    for (uint16_t i = 0; i < count && reader.Ok(); ++i) {
        LMeshSubset subset;
        subset.start = reader.ReadU16();
        subset.count = reader.ReadU16();
        subset.name = reader.ReadString();
        if (reader.Ok()) subsets->push_back(std::move(subset));
    }
}

// Indices, then (after the other index arrays) the table: the caller reads
// the tables and expands.
template <class T>
struct IndexedArray {
    std::vector<uint16_t> indices;
    std::vector<T> table;
};

void ReadIndexedBody(ChunkReader& reader, LMesh* mesh) {
    IndexedArray<Vector3> positions, normals;
    reader.ReadArray(&positions.indices);
    reader.ReadArray(&normals.indices);
    reader.ReadArray(&positions.table);
    reader.ReadArray(&normals.table);
    reader.Expand(positions.indices, positions.table, &mesh->positions);
    reader.Expand(normals.indices, normals.table, &mesh->normals);
    reader.ReadArray(&mesh->uvFaces);

    const uint16_t channels = reader.ReadU16();
    for (uint16_t c = 0; c < channels && reader.Ok(); ++c) {
        IndexedArray<Vector2> texCoords;
        IndexedArray<Vector3> faceTangents, vertexTangents;
        reader.ReadArray(&texCoords.indices);
        reader.ReadArray(&faceTangents.indices);
        reader.ReadArray(&vertexTangents.indices);
        reader.ReadArray(&texCoords.table);
        reader.ReadArray(&faceTangents.table);
        reader.ReadArray(&vertexTangents.table);
        mesh->texCoords.emplace_back();
        mesh->faceTangents.emplace_back();
        mesh->vertexTangents.emplace_back();
        reader.Expand(texCoords.indices, texCoords.table, &mesh->texCoords.back());
        reader.Expand(faceTangents.indices, faceTangents.table, &mesh->faceTangents.back());
        reader.Expand(vertexTangents.indices, vertexTangents.table, &mesh->vertexTangents.back());
    }
}

void ReadPlainBody(ChunkReader& reader, LMesh* mesh) {
    reader.ReadArray(&mesh->positions);
    reader.ReadArray(&mesh->normals);
    reader.ReadArray(&mesh->uvFaces);
    const uint16_t channels = reader.ReadU16();
    for (uint16_t c = 0; c < channels && reader.Ok(); ++c) {
        mesh->texCoords.emplace_back();
        mesh->faceTangents.emplace_back();
        mesh->vertexTangents.emplace_back();
        reader.ReadArray(&mesh->texCoords.back());
        reader.ReadArray(&mesh->faceTangents.back());
        reader.ReadArray(&mesh->vertexTangents.back());
    }
}

void ReadColors(ChunkReader& reader, LMesh* mesh) {
    reader.ReadArray(&mesh->colorFaces);
    const uint16_t channels = reader.ReadU16();
    for (uint16_t c = 0; c < channels && reader.Ok(); ++c) {
        mesh->colors.emplace_back();
        reader.ReadArray(&mesh->colors.back());
    }
}

bool FacesAddressPositions(const LMesh& mesh) {
    const size_t vertices = mesh.positions.size();
    for (const MeshFace& face : mesh.faces)
        if (face[0] >= vertices || face[1] >= vertices || face[2] >= vertices) return false;
    return true;
}

}  // namespace

bool CMesh::Save(IFile* file) {
    if (file == nullptr || !CountsFit(*this)) return false;
    if (!faces.empty() && subsets.empty())
        subsets.push_back(LMeshSubset{"", 0, static_cast<uint16_t>(faces.size())});
    flags |= kIndexed;

    ChunkWriter writer(file);
    writer.WriteString(name);
    writer.WriteU32(flags);
    writer.WriteU16(static_cast<uint16_t>(subsets.size()));
    for (const LMeshSubset& subset : subsets) {
        writer.WriteU16(subset.start);
        writer.WriteU16(subset.count);
        writer.WriteString(subset.name);
    }
    writer.WriteArray(faces);

    IndexedArray<Vector3> first, second;
    WriteIndexed(writer, &first.indices, &first.table, positions);
    WriteIndexed(writer, &second.indices, &second.table, normals);
    writer.WriteArray(first.table);
    writer.WriteArray(second.table);
    writer.WriteArray(uvFaces);

    const size_t channels = SavedChannels(*this);
    writer.WriteU16(static_cast<uint16_t>(channels));
    IndexedArray<Vector2> texCoordsIndexed;
    for (size_t c = 0; c < channels; ++c) {
        const ChannelArrays channel = Channel(*this, c);
        WriteIndexed(writer, &texCoordsIndexed.indices, &texCoordsIndexed.table, *channel.texCoords);
        WriteIndexed(writer, &first.indices, &first.table, *channel.faceTangents);
        WriteIndexed(writer, &second.indices, &second.table, *channel.vertexTangents);
        writer.WriteArray(texCoordsIndexed.table);
        writer.WriteArray(first.table);
        writer.WriteArray(second.table);
    }

    writer.WriteArray(colorFaces);
    writer.WriteU16(static_cast<uint16_t>(colors.size()));
    for (const auto& channel : colors) writer.WriteArray(channel);

    CalcAABB();
    return writer.Ok() && m_box.Save(file);
}

bool CMesh::Load(IFile* file) {
    LMesh loaded;
    ChunkReader reader(file);
    loaded.name = reader.ReadString();
    loaded.flags = reader.ReadU32();
    if (loaded.flags == kUnsetFlags) loaded.flags = 0;
    ReadSubsets(reader, &loaded.subsets);
    reader.ReadArray(&loaded.faces);
    if (loaded.flags & kIndexed)
        ReadIndexedBody(reader, &loaded);
    else
        ReadPlainBody(reader, &loaded);
    ReadColors(reader, &loaded);
    if (reader.Ok() && !FacesAddressPositions(loaded)) reader.Fail();

    if (!reader.Ok()) {
        Clear();
        CalcAABB();
        return false;
    }
    static_cast<LMesh&>(*this) = std::move(loaded);
    if (!m_box.Load(file)) {
        CalcAABB();
        return false;
    }
    return true;
}

}  // namespace Vexa
