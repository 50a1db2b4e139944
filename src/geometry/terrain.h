#pragma once
// CTerrain (class id 31): a height field and the mesh built from it. The
// inner grid of M = N - 2B samples per side becomes one mesh with one
// subset: inner vertex (r, c) lies at (c, r, height of sample (r + 1, c + 1)),
// two counter-clockwise faces per cell, normals from the ring of the eight
// samples around each vertex. Callers may edit blocks of heights in place.
//
// Counted: `new CTerrain()` gives an empty terrain (no record, no mesh) with
// one reference owned by the creator (the resource factory or a script).
//
// A record makes a mesh only when it is sound: heights holds N x N samples,
// B >= 1 (vertices read the samples one further out) and 1 <= M <=
// kMaxInnerSize. For any other record Build leaves the terrain without a mesh.

#include <cstdint>

#include "vexa/counted.h"
#include "vexa/terrain.h"

namespace Vexa {

class CMesh;

class CTerrain : public Counted<ITerrain> {
public:
    // The largest inner grid: its M x M = 65536 vertices are what 16-bit
    // vertex indices reach. Its 2 x 255^2 = 130050 faces are more than a
    // mesh file holds (65535), so a terrain mesh past M = 182 is drawn and
    // picked but cannot be saved as a mesh file; the terrain saves its data
    // file, which has no such limit.
    static constexpr int kMaxInnerSize = 256;

    CTerrain() = default;
    ~CTerrain() override;
    CTerrain(const CTerrain&) = delete;
    CTerrain& operator=(const CTerrain&) = delete;

    int ClassID() override;

    // Terrains are not copied: null.
    IDataSL* Copy() override { return nullptr; }
    // The terrain's name. Borrowed.
    const char* Name() override { return m_terrain.name.c_str(); }
    // Terrains always load whole.
    void SetLoadFlags(short) override {}
    // The terrain data file: name (string), N and B (32-bit), then the
    // N x N heights as raw floats, row-major. False, writing nothing, when
    // the file is null or the record could not make a mesh (and so would
    // not load back); false when the file refuses a write.
    bool Save(IFile* file) override;
    // Reads the terrain data file and builds the mesh. N and B must describe
    // a record that makes a mesh and the heights must all be there: a
    // truncated or corrupt file (memory grows only with the bytes read)
    // leaves an empty terrain without a mesh and answers false. The extra
    // bytes of the record stay as they were after a good load.
    bool Load(IFile* file) override;

    LTerrain* Handle() override { return &m_terrain; }
    IMesh* GetMesh() override;
    // The part of the block inside the N x N grid is written; the rest of
    // the block is skipped. Null values or an empty block write nothing.
    // The mesh follows only while it is the one built from this record's
    // grid size.
    void SetHeights(int x, int y, int width, int height, const float* values) override;
    // A null source changes nothing.
    void Set(const LTerrain* source) override;
    // Null out answers null. The height of the vertex is the mesh's when the
    // mesh has this record's grid size, else the sample's.
    Vector3* GetNormal(Vector3* out, int x, int y) override;
    void UpdateEdgeNormals() override;
    // A null source changes nothing; a source that cannot make a mesh
    // drops the current one.
    void Build(const LTerrain* source) override;

    // Counts the changes of the mesh (built, dropped, heights written), so
    // that nodes drawing or picking it know when what they derived is stale.
    uint64_t Revision() const { return m_revision; }

private:
    // The mesh when it has M x M vertices for this record's M, else null.
    CMesh* GridMesh();

    CMesh* m_mesh = nullptr;  // one reference, or null
    uint64_t m_revision = 0;
    LTerrain m_terrain;
};

}  // namespace Vexa
