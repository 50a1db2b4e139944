#pragma once
// CMeshStream: what draws one subset of a mesh. Pairs a device geometry
// object (one draw of a material with its bound vertex buffers) with the
// range of faces it covers, and fills those buffers from the mesh's arrays.
//
// A static stream (indexed) has buffers of one element per mesh vertex and a
// window onto the mesh's index buffer; a dynamic stream has one vertex per
// face corner of its range (a triangle list) and is refreshed after each
// change of the mesh arrays (skinning). Made by CMeshStreamCookor; kept in
// the mesh's reference list so that every node drawing the mesh shares it.
// Counted (class id 0); holds one reference to its geometry object and its
// material, none to the mesh, which must outlive it (the nodes that draw the
// stream hold the mesh).

#include <vector>

#include "vexa/core.h"
#include "vexa/counted.h"
#include "vexa/device.h"
#include "vexa/mesh.h"
#include "vexa/render.h"

namespace Vexa {

// The texture-coordinate channels (below 5) the stages of material sample
// with, each once; all five channels without a material or description.
std::vector<int> StageChannels(IMaterial* material);

class CMeshStream final : public Counted<IUnknow> {
public:
    // Refresh flags; kAll (-1) refreshes everything.
    static constexpr int kPositions = 1;
    static constexpr int kNormals = 2;
    static constexpr int kIndices = 4;
    static constexpr int kTexCoords = 8;
    static constexpr int kTangents = 16;
    static constexpr int kColors = 32;
    static constexpr int kAll = -1;

    struct Range {
        int firstFace = 0;
        int faceCount = 0;
        int vertexCount = 0;
    };

    // kind: 1 without usage, 2 with usage; indexed: a static stream.
    CMeshStream(ICore* core, I3Device* device, IMesh* mesh, const Range& range, int kind, int usage, bool indexed);
    ~CMeshStream() override;
    CMeshStream(const CMeshStream&) = delete;
    CMeshStream& operator=(const CMeshStream&) = delete;

    // A new stream (one reference) over the same mesh and range with a copy
    // of the geometry object; null when the geometry object gives no copy.
    CMeshStream* Copy();
    // Adds a reference to the new geometry object, releases the old.
    void SetGeometry(IGeometryObject* geometry);
    // Borrowed.
    IGeometryObject* GetGeometry() const { return m_geometry; }
    // The material whose texture stages choose the channels Refresh fills;
    // adds a reference to the new one, releases the old.
    void SetMaterial(IMaterial* material);
    IMaterial* GetMaterial() const { return m_material; }

    // Refills the buffers the flags name. Texture coordinates (kTexCoords)
    // and tangents (kTangents) are refilled for each texture stage of the
    // material whose channel is below 5 (every channel without a material);
    // kColors refills colour channel 0; kIndices rewrites a static stream's
    // index window from its faces. False without a geometry object.
    bool Refresh(int flags);
    // The writers fill the bound buffer of their semantic and channel and do
    // nothing when there is none. A dynamic stream writes, for each face of
    // its range, the attribute of the face's three corners; a static stream
    // copies the mesh array element by element. Nothing is written past the
    // buffer's count or read past the mesh's arrays (missing values are
    // zero): a static stream copies as many elements as its buffer holds. source, when not null, stands for the mesh's positions or
    // normals and holds as many elements.
    void WritePositions(const Vector3* source);
    void WriteNormals(const Vector3* source);
    void WriteColors(int channel);
    void WriteTangents(int channel);
    void WriteUVs(int channel);

    const Range& GetRange() const { return m_range; }
    int Kind() const { return m_kind; }
    int Usage() const { return m_usage; }
    bool Indexed() const { return m_indexed; }
    IMesh* Mesh() const { return m_mesh; }

private:
    template <class T>
    void Write(int semantic, int channel, const std::vector<MeshFace>& corners, const T* values, size_t count);
    // One channel of a per-channel array, addressed through corners.
    template <class T>
    void WriteChannel(int semantic, int channel, const std::vector<std::vector<T>> LMesh::*lists,
                      const std::vector<MeshFace> LMesh::*corners);
    void WriteIndices();

    Range m_range;
    int m_kind;
    int m_usage;
    bool m_indexed;
    IMesh* m_mesh;                         // not referenced
    IGeometryObject* m_geometry = nullptr;  // one reference
    IMaterial* m_material = nullptr;        // one reference
    I3Device* m_device;
    ICore* m_core;
};

}  // namespace Vexa
