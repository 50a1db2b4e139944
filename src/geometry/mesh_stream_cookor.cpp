/*
 * Turns a mesh's subsets into CMeshStreams, one per subset with a loadable material, written to
 * the caller's array up to capacity. CookStatic fills its buffers from the mesh once, shares them
 * among all its streams and gives each stream only a window onto the index buffer covering its
 * faces. CookDynamic instead makes empty buffers of one element per face corner of the whole mesh,
 * binds each stream windows over its own corners and fills them through Refresh. In both,
 * BufferSet holds the cooker's own reference to each buffer until the cook returns.
 */
#include "geometry/mesh_stream_cookor.h"

#include <algorithm>
#include <vector>

#include "geometry/memory_mapping_vbo.h"
#include "geometry/vbo_mapping_vbo.h"
#include "vexa/class_ids.h"
#include "vexa/factory_manager.h"

namespace Vexa {

namespace {

// The buffers the cooker holds while it cooks: one reference each, released
// when it is done.
class BufferSet {
public:
    BufferSet() = default;
    BufferSet(const BufferSet&) = delete;
    BufferSet& operator=(const BufferSet&) = delete;
    ~BufferSet() {
        // Runs when a cook returns by any path, so no early return needs its own releases.
        for (IVertexBuffer* buffer : m_owned) buffer->Release();
    }

    // Takes over buffer's reference; null stays null.
    IVertexBuffer* Keep(IVertexBuffer* buffer) {
        // A failed MakeBuffer stays null and is skipped by the later binds.
        if (buffer != nullptr) m_owned.push_back(buffer);
        return buffer;
    }

private:
    std::vector<IVertexBuffer*> m_owned;
};

// usage 35044 is cooked as 35048; kind 2 for buffers with a usage, else 1.
int CookedUsage(int usage) { return usage == BufferUsage::StaticDraw ? BufferUsage::DynamicDraw : usage; }
int BufferKind(int usage) { return usage != 0 ? 2 : 1; }

// A buffer holding count elements from data: a memory description with
// usage 0, else a device buffer filled by Init. Null when none can be made.
IVertexBuffer* MakeBuffer(I3Device* device, int usage, int type, int components, size_t count, const void* data) {
    IVertexBuffer* buffer = nullptr;
    if (usage == 0)
        buffer = new CMemoryMappingVBO();
    else
        buffer = device->CreateVertexBuffer(BufferKind(usage));
    if (buffer == nullptr) return nullptr;
    // On Init failure the new buffer is released, so callers see either null or a ready buffer.
    if (!buffer->Init(type, components, int(count), usage, data)) {
        buffer->Release();
        return nullptr;
    }
    return buffer;
}

// Binds a window of count elements from element first of target.
void BindWindow(IGeometryObject* geometry, IVertexBuffer* target, size_t first, size_t count, int semantic,
                int channel) {
    // A channel without a buffer binds nothing.
    if (target == nullptr) return;
    // Byte offset of element first: for three 4-byte floats and a subset at face 10, first is
    // corner 30 and the offset 12 × 30 = 360 bytes.
    const size_t elementBytes = size_t(target->GetElementSize()) * size_t(target->GetComponents());
    CVBOMappingVBO* window = new CVBOMappingVBO(target, elementBytes * first, int(count));
    geometry->Bind(window, semantic, channel);
    window->Release();  // the geometry object holds it
}

// The subset's faces clamped to the faces the mesh has.
void SubsetRange(const LMesh& mesh, const LMeshSubset& subset, size_t* first, size_t* count) {
    *first = std::min(size_t(subset.start), mesh.faces.size());
    *count = std::min(size_t(subset.count), mesh.faces.size() - *first);
}

}  // namespace

CMeshStreamCookor::CMeshStreamCookor(ICore* core)
    : m_core(core), m_device(core != nullptr ? core->Get3Device() : nullptr) {}

CMeshStreamCookor::CMeshStreamCookor(ICore* core, I3Device* device) : m_core(core), m_device(device) {}

IGeometryObject* CMeshStreamCookor::NewGeometry() {
    IFactoryManager* factories = m_core != nullptr ? m_core->GetFactoryManager() : nullptr;
    IUnknow* made = nullptr;
    // The factory query reports success with 0; any other result, or no factory manager, gives
    // null.
    if (factories == nullptr || factories->Query(&made, ClassId::GeometryObject, nullptr) != 0) return nullptr;
    return AdoptAs<IGeometryObject>(made);
}

int CMeshStreamCookor::CookStatic(CMeshStream** out, int capacity, IMesh* meshObject, int usage) {
    if (out == nullptr || meshObject == nullptr || m_device == nullptr) return 0;
    // StaticDraw is cooked as DynamicDraw before any buffer is made.
    usage = CookedUsage(usage);
    const LMesh& mesh = *meshObject->Handle();
    BufferSet buffers;

    IVertexBuffer* colors[LMesh::kMaxColorChannels] = {nullptr, nullptr};
    // Empty colour channels and those past LMesh::kMaxColorChannels get no buffer.
    for (size_t k = 0; k < mesh.colors.size() && k < size_t(LMesh::kMaxColorChannels); ++k)
        if (!mesh.colors[k].empty())
            colors[k] = buffers.Keep(MakeBuffer(m_device, usage, BufferType::UnsignedByte, 4, mesh.colors[k].size(),
                                                mesh.colors[k].data()));
    IVertexBuffer* normals =
        buffers.Keep(MakeBuffer(m_device, usage, BufferType::Float, 3, mesh.normals.size(), mesh.normals.data()));
    IVertexBuffer* positions =
        buffers.Keep(MakeBuffer(m_device, usage, BufferType::Float, 3, mesh.positions.size(), mesh.positions.data()));
    // The index buffer reads faces.data() as faces × 3 16-bit indices, one per corner.
    IVertexBuffer* indices = buffers.Keep(
        MakeBuffer(m_device, usage, BufferType::UnsignedShort, 1, mesh.faces.size() * 3, mesh.faces.data()));
    IVertexBuffer* texCoords[LMesh::kMaxChannels] = {};
    for (size_t c = 0; c < mesh.texCoords.size() && c < size_t(LMesh::kMaxChannels); ++c)
        if (!mesh.texCoords[c].empty())
            texCoords[c] = buffers.Keep(
                MakeBuffer(m_device, usage, BufferType::Float, 2, mesh.texCoords[c].size(), mesh.texCoords[c].data()));

    int made = 0;
    for (const LMeshSubset& subset : mesh.subsets) {
        if (made >= capacity) break;
        // A subset whose material does not load makes no stream, so the output need not line up
        // with the subsets.
        IMaterial* material = m_device->LoadMaterial(subset.name.c_str());
        if (material == nullptr) continue;
        IGeometryObject* geometry = NewGeometry();
        if (geometry == nullptr) {
            material->Release();
            // A missing geometry object ends the loop, returning the streams made so far.
            break;
        }
        geometry->SetMaterial(material);
        size_t first, count;
        SubsetRange(mesh, subset, &first, &count);
        // vertexCount is the whole position count, since a static stream's indices address the
        // shared buffers.
        const CMeshStream::Range range{int(first), int(count), int(mesh.positions.size())};
        CMeshStream* stream = new CMeshStream(m_core, m_device, meshObject, range, BufferKind(usage), usage, true);
        stream->SetGeometry(geometry);
        stream->SetMaterial(material);
        // Every stream binds the same full buffers; only the index window differs.
        for (int c = 0; c < LMesh::kMaxChannels; ++c)
            if (texCoords[c] != nullptr) geometry->Bind(texCoords[c], Semantic::TexCoords, c);
        for (int k = 0; k < LMesh::kMaxColorChannels; ++k)
            if (colors[k] != nullptr) geometry->Bind(colors[k], Semantic::Colors, k);
        if (normals != nullptr) geometry->Bind(normals, Semantic::Normals, 0);
        if (positions != nullptr) geometry->Bind(positions, Semantic::Positions, 0);
        // A window of count × 3 indices from corner first × 3: a subset at face 20 with 10 faces
        // reads indices 60 to 89.
        BindWindow(geometry, indices, first * 3, count * 3, Semantic::Indices, 0);
        // The stream took its own references through SetGeometry and SetMaterial, so the ones from
        // NewGeometry and LoadMaterial are dropped.
        geometry->Release();
        material->Release();
        out[made++] = stream;
    }
    return made;
}

int CMeshStreamCookor::CookDynamic(CMeshStream** out, int capacity, IMesh* meshObject, int usage) {
    if (out == nullptr || meshObject == nullptr || m_device == nullptr) return 0;
    usage = CookedUsage(usage);
    // A throwaway geometry object checks that one can be made before any buffer is created.
    IGeometryObject* probe = NewGeometry();
    if (probe == nullptr) return 0;
    probe->Release();
    const LMesh& mesh = *meshObject->Handle();
    const size_t corners = mesh.faces.size() * 3;
    BufferSet buffers;
    // These are always device buffers, even with usage 0, and start without data.
    auto makeEmpty = [&](int type, int components) {
        IVertexBuffer* buffer = m_device->CreateVertexBuffer(BufferKind(usage));
        if (buffer != nullptr && !buffer->Init(type, components, int(corners), usage, nullptr)) {
            buffer->Release();
            buffer = nullptr;
        }
        return buffers.Keep(buffer);
    };

    IVertexBuffer* colors[LMesh::kMaxColorChannels] = {nullptr, nullptr};
    for (size_t k = 0; k < mesh.colors.size() && k < size_t(LMesh::kMaxColorChannels); ++k)
        if (!mesh.colors[k].empty()) colors[k] = makeEmpty(BufferType::UnsignedByte, 4);

    // The materials of the subsets, and the channels their stages sample.
    std::vector<IMaterial*> materials;
    bool wantsTexCoords[LMesh::kMaxChannels] = {}, wantsTangents[LMesh::kMaxChannels] = {};
    for (const LMeshSubset& subset : mesh.subsets) {
        // At most kMaxStreams subsets are taken; null materials stay in the list so materials[s]
        // keeps pairing with subsets[s].
        if (materials.size() >= size_t(kMaxStreams)) break;
        IMaterial* material = m_device->LoadMaterial(subset.name.c_str());
        materials.push_back(material);
        // Materials without a description request no channels, although StageChannels would return
        // them all; the stream loop skips them the same way.
        if (material == nullptr || material->GetDescription() == nullptr) continue;
        for (int channel : StageChannels(material)) {
            const size_t c = size_t(channel);
            // A buffer is made only for a channel some stage samples and the mesh has data for,
            // and all streams share it.
            if (c < mesh.texCoords.size() && !mesh.texCoords[c].empty()) wantsTexCoords[c] = true;
            if (c < mesh.vertexTangents.size() && !mesh.vertexTangents[c].empty()) wantsTangents[c] = true;
        }
    }
    IVertexBuffer* tangents[LMesh::kMaxChannels] = {};
    IVertexBuffer* texCoords[LMesh::kMaxChannels] = {};
    for (int c = 0; c < LMesh::kMaxChannels; ++c) {
        if (wantsTangents[c]) tangents[c] = makeEmpty(BufferType::Float, 3);
        if (wantsTexCoords[c]) texCoords[c] = makeEmpty(BufferType::Float, 2);
    }
    IVertexBuffer* positions = makeEmpty(BufferType::Float, 3);
    IVertexBuffer* normals = makeEmpty(BufferType::Float, 3);

    int made = 0;
    for (size_t s = 0; s < materials.size(); ++s) {
        IMaterial* material = materials[s];
        // A subset without a material, or past capacity, gets no stream; unlike CookStatic, a
        // missing geometry object only skips that subset.
        if (material == nullptr || made >= capacity) continue;
        IGeometryObject* geometry = NewGeometry();
        if (geometry == nullptr) continue;
        geometry->SetMaterial(material);
        size_t first, count;
        SubsetRange(mesh, mesh.subsets[s], &first, &count);
        // vertexCount is three per face, since a dynamic stream draws a triangle list.
        const CMeshStream::Range range{int(first), int(count), int(count * 3)};
        CMeshStream* stream = new CMeshStream(m_core, m_device, meshObject, range, BufferKind(usage), usage, false);
        stream->SetMaterial(material);
        for (int k = 0; k < LMesh::kMaxColorChannels; ++k)
            BindWindow(geometry, colors[k], first * 3, count * 3, Semantic::Colors, k);
        // Each stream binds only the channels its own material samples, as windows over its
        // corners; a channel the mesh lacks has a null buffer and binds nothing.
        if (material->GetDescription() != nullptr)
            for (int c : StageChannels(material)) {
                BindWindow(geometry, tangents[c], first * 3, count * 3, Semantic::Tangents, c);
                BindWindow(geometry, texCoords[c], first * 3, count * 3, Semantic::TexCoords, c);
            }
        BindWindow(geometry, normals, first * 3, count * 3, Semantic::Normals, 0);
        BindWindow(geometry, positions, first * 3, count * 3, Semantic::Positions, 0);
        // Set after binding because Refresh writes through the bound buffers and returns false
        // without a geometry object.
        stream->SetGeometry(geometry);
        geometry->Release();
        // Fills this stream's corners first × 3 up to (first + count) × 3 in each bound buffer
        // from the mesh.
        stream->Refresh(CMeshStream::kAll);
        out[made++] = stream;
    }
    // Each stream holds its material through SetMaterial, so the load references are released,
    // including those of materials no stream used.
    for (IMaterial* material : materials)
        if (material != nullptr) material->Release();
    return made;
}

}  // namespace Vexa
