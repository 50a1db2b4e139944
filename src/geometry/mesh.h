#pragma once
// CMesh (class id 21): the engine's shared triangle mesh. The LMesh record
// with its file form (mesh_file.cpp), geometric operations (normals,
// tangents, lookups, picking in mesh.cpp; cutting in mesh_cut.cpp), a
// bounding box, and the reference list that keeps the streams cooked from
// it so that every node drawing the mesh shares them.
//
// Counted: `new CMesh()` gives an empty mesh with one reference owned by
// the creator (the resource factory, a node, or a script value).

#include <vector>

#include "scene/bounds/aabb.h"
#include "vexa/counted.h"
#include "vexa/mesh.h"

namespace Vexa {

// The face of mesh nearest to from that the segment from -> to hits, with
// the mesh's vertices at positions (as many as the mesh has positions, such
// as the deformed positions of a skinned node); -1 when none. hit and uvt as
// IMesh::Pick gives them.
// The component-wise bounds of positions, from a minimum of (16777215,
// 16777215, 16777215) and a maximum of (-16777215, -16777215, -16777215)
// (which an empty list leaves).
void PositionBounds(const std::vector<Vector3>& positions, Vector3* min, Vector3* max);

int PickFaces(const LMesh& mesh, const Vector3* positions, Vector3* hit, Vector3* uvt, const Vector3& from,
              const Vector3& to);

class CMesh : public LMesh, public Counted<IMesh>, public IReference {
public:
    // Flags 0 and five empty texture channels.
    CMesh();
    // Releases every entry of the reference list.
    ~CMesh() override;
    CMesh(const CMesh&) = delete;
    CMesh& operator=(const CMesh&) = delete;

    int ClassID() override;

    // A new mesh (one reference) holding a copy of the record: no
    // references, a fresh box.
    CMesh* Copy() override;
    // The record's name. Borrowed.
    const char* Name() override;
    // Meshes always load whole.
    void SetLoadFlags(short mask) override;
    // Writes the indexed file form: sets kIndexed in the mesh's flags, adds a
    // subset over all faces when there are faces but no subset, writes at
    // most five texture channels and the box recomputed from the positions.
    // False, writing nothing, when the file is null, an array holds more
    // than 65535 elements or a subset starts or counts past 65535 (a
    // terrain's mesh); false when the file refuses a write.
    bool Save(IFile* file) override;
    // Replaces the record by the file's content, indexed or plain. Every
    // count is checked against the bytes present and every index against
    // its table, and face indices against the positions: a truncated or
    // corrupt file leaves an empty mesh and answers false. A file that ends
    // inside its box keeps its geometry, takes the box from the positions and
    // answers false.
    bool Load(IFile* file) override;

    LMesh* Handle() override;
    bool GetAABB(IAABB** out, int flags) override;
    void CalcAABB() override;
    int GetVertexCount() override;
    int GetFaceCount() override;
    int FindSubsetByFace(int face) override;
    const char* GetSubsetNameByFace(int face) override;
    bool FindCorner(unsigned face, int vertex, unsigned short* corner) override;
    bool GetEdgeFaces(const unsigned short edge[2], std::vector<unsigned short>* out) override;
    bool FindAdjacentFace(unsigned face, const unsigned short corners[2], unsigned short* otherFace,
                          unsigned short* otherCorner) override;
    int FindSubset(const char* name) override;
    int FindVertex(const Vector3& position) override;
    int FindUV(const Vector2& uv, unsigned channel) override;
    int AddVertex(const Vector3& position, const Vector3& normal) override;
    int AddTangent(const Vector3& tangent, unsigned channel) override;
    int AddUV(const Vector2& uv, unsigned channel) override;
    bool CutByPlane(const Vector4& plane, int flags) override;
    int CutFace(unsigned face, const Vector4& plane, int side) override;
    bool Intersect(const LMesh& other, int flags) override;
    void BuildVertexFaces() override;
    void BuildFacePlanes() override;
    bool CalcNormal() override;
    bool CalcTangent(int channel) override;
    int Pick(Vector3* hit, Vector3* uvt, const Vector3& from, const Vector3& to) override;

    int GetReferenceCount() override;
    IUnknow* GetReference(int index) override;
    int AddReference(IUnknow* object) override;
    int RemoveReference(IUnknow* object) override;

    // The embedded box (borrowed).
    CAABB& Box() { return m_box; }

    // Clears the record to a new mesh's content: flags 0, five empty
    // texture channels, nothing else.
    void Clear();

private:
    std::vector<IUnknow*> m_references;  // one reference held on each
    CAABB m_box;
};

// The plane of the triangle p0, p1, p2: unit normal (p0 - p2) x (p1 - p2) and
// distance -(n . p2). A degenerate triangle gives the zero normal and d 0.
Vector4 FacePlane(const Vector3& p0, const Vector3& p1, const Vector3& p2);

}  // namespace Vexa
