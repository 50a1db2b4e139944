// The file form of CMesh: name, flags, subsets, faces, then the vertex
// arrays either indexed (flag kIndexed: index arrays into tables of distinct
// values) or plain, then the box as CAABB writes it.

#include <algorithm>

#include "geometry/chunk_file.h"
#include "geometry/mesh.h"
#include "geometry/value_index.h"

namespace Vexa {

namespace {

// A flags field read as all bits set is taken by Load as flags 0, so such a file is read with the
// plain body layout.
constexpr uint32_t kUnsetFlags = 0xFFFFFFFFu;

// Writes only the index array; the caller writes the table afterwards, so a run of indexed arrays
// puts all their index arrays before all their tables, the order ReadIndexedBody reads them in.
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

// A channel the mesh lacks a list for points at a shared empty list, so Save writes an empty array
// there and every saved channel still has exactly three arrays.
ChannelArrays Channel(const LMesh& mesh, size_t c) {
    static const std::vector<Vector2> noTexCoords;
    static const std::vector<Vector3> noTangents;
    return {c < mesh.texCoords.size() ? &mesh.texCoords[c] : &noTexCoords,
            c < mesh.faceTangents.size() ? &mesh.faceTangents[c] : &noTangents,
            c < mesh.vertexTangents.size() ? &mesh.vertexTangents[c] : &noTangents};
}

// The channel count Save writes, capped at kMaxChannels: a mesh with more texture channels writes
// only the first ones.
size_t SavedChannels(const LMesh& mesh) { return std::min(mesh.texCoords.size(), size_t(LMesh::kMaxChannels)); }

// Every count the file form holds fits its 16-bit field, the first face
// and face count of every subset too: a mesh larger than that (a terrain's)
// would be written cut short, and is not written at all.
bool CountsFit(const LMesh& mesh) {
    auto fits = [](size_t n) { return n <= LMesh::kMaxCount; };
    bool ok = fits(mesh.subsets.size()) && fits(mesh.faces.size()) && fits(mesh.uvFaces.size()) &&
              fits(mesh.colorFaces.size()) && fits(mesh.positions.size()) && fits(mesh.normals.size()) &&
              fits(mesh.colors.size());
    for (const LMeshSubset& subset : mesh.subsets) ok = ok && fits(subset.start) && fits(subset.count);
    // The loop stops at the first channel that does not fit, since ok then stays false.
    for (size_t c = 0; ok && c < SavedChannels(mesh); ++c) {
        const ChannelArrays channel = Channel(mesh, c);
        ok = fits(channel.texCoords->size()) && fits(channel.faceTangents->size()) &&
             fits(channel.vertexTangents->size());
    }
    for (const auto& colors : mesh.colors) ok = ok && fits(colors.size());
    return ok;
}

// Reads a 16-bit count of subsets; a subset is kept only when its start, count and name all read,
// and reading stops at the first failure.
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

// Indices and table of one indexed array of the save side.
template <class T>
struct IndexedArray {
    std::vector<uint16_t> indices;
    std::vector<T> table;
};

// Mirrors Save: the position and normal index arrays come first, then both tables, then the uv
// faces; each channel likewise holds three index arrays followed by their three tables.
void ReadIndexedBody(ChunkReader& reader, LMesh* mesh) {
    IndexSpan first = reader.ReadIndices<0>();
    IndexSpan second = reader.ReadIndices<1>();
    reader.ReadTable(first, &mesh->positions);
    reader.ReadTable(second, &mesh->normals);
    reader.ReadArray(&mesh->uvFaces);

    const uint16_t channels = reader.ReadU16();
    for (uint16_t c = 0; c < channels && reader.Ok(); ++c) {
        first = reader.ReadIndices<0>();
        second = reader.ReadIndices<1>();
        const IndexSpan third = reader.ReadIndices<2>();
        // The three lists of a channel are added before reading, so all three stay the same length
        // even when a read fails; Load then clears the record anyway.
        mesh->texCoords.emplace_back();
        mesh->faceTangents.emplace_back();
        mesh->vertexTangents.emplace_back();
        reader.ReadTable(first, &mesh->texCoords.back());
        reader.ReadTable(second, &mesh->faceTangents.back());
        reader.ReadTable(third, &mesh->vertexTangents.back());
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

// A face is three 16-bit indices in a row, so the faces are read as one array of 3 × faces
// indices; for 2 faces and 4 positions, LargestIndex over the 6 indices must give at most 3.
bool FacesAddressPositions(const LMesh& mesh) {
    if (mesh.faces.empty()) return true;
    // A face is three indices in a row: the faces are one index array.
    return LargestIndex(reinterpret_cast<const uint16_t*>(mesh.faces.data()), mesh.faces.size() * 3) < mesh.positions.size();
}

}  // namespace

bool CMesh::Save(IFile* file) {
    // Nothing is written or changed when the counts do not fit; past this point Save changes the
    // mesh itself even if a write later fails.
    if (file == nullptr || !CountsFit(*this)) return false;
    // For example, 10 faces and no subset gain the unnamed subset starting at 0 with count 10.
    if (!faces.empty() && subsets.empty())
        subsets.push_back(LMeshSubset{"", 0, static_cast<uint32_t>(faces.size())});
    flags |= kIndexed;

    ChunkWriter writer(file);
    writer.WriteString(name);
    writer.WriteU32(flags);
    writer.WriteU16(static_cast<uint16_t>(subsets.size()));
    for (const LMeshSubset& subset : subsets) {
        writer.WriteU16(static_cast<uint16_t>(subset.start));
        writer.WriteU16(static_cast<uint16_t>(subset.count));
        writer.WriteString(subset.name);
    }
    writer.WriteArray(faces);

    // first and second are reused for the tangent arrays of each channel below.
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

    // The box is recomputed from the positions so the saved box matches the saved geometry.
    CalcAABB();
    // The box is written straight to the file after the chunks, and only when every chunk write
    // succeeded.
    return writer.Ok() && m_box.Save(file);
}

bool CMesh::Load(IFile* file) {
    // Reading goes into a separate record, so a failure never mixes old and partly read data.
    LMesh loaded;
    ChunkReader reader(file);
    loaded.name = reader.ReadString();
    loaded.flags = reader.ReadU32();
    if (loaded.flags == kUnsetFlags) loaded.flags = 0;
    ReadSubsets(reader, &loaded.subsets);
    reader.ReadArray(&loaded.faces);
    // The flags just read choose the body layout.
    if (loaded.flags & kIndexed)
        ReadIndexedBody(reader, &loaded);
    else
        ReadPlainBody(reader, &loaded);
    ReadColors(reader, &loaded);
    // Marking the reader failed sends a face that indexes past the positions down the same path as
    // a truncated file.
    if (reader.Ok() && !FacesAddressPositions(loaded)) reader.Fail();

    if (!reader.Ok()) {
        Clear();
        CalcAABB();
        return false;
    }
    // Only the LMesh part is replaced; the reference list and the box are left as they were.
    static_cast<LMesh&>(*this) = std::move(loaded);
    // The box follows the record in the file; when it cannot be read, the loaded geometry is kept
    // and the box is taken from the positions.
    if (!m_box.Load(file)) {
        CalcAABB();
        return false;
    }
    return true;
}

}  // namespace Vexa
