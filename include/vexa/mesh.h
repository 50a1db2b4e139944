#pragma once
// Mesh data: the plain loader record LMesh that scripts reach through
// IMesh::Handle and the physics module reads as PXShapeMesh::pMesh, the mesh
// interface IMesh with its geometric operations, and IReference, the list of
// shared objects (cooked streams) a mesh keeps for the nodes that draw it.
//
// Sibling modules call IMesh through the virtual table: the order of its
// operations is part of the binary contract and must not change.

#include <cstdint>
#include <string>
#include <vector>

#include "vexa/data_sl.h"
#include "vexa/math/vector2.h"
#include "vexa/math/vector3.h"
#include "vexa/math/vector4.h"

namespace Vexa {

// The base of the chunk records (meshes, skins, help points): each begins
// with its name.
class LChunk {
public:
    std::string name;
};

// Three 16-bit indices: into the positions (faces), the texture coordinates
// (UV faces) or the colours (colour faces). Six bytes, as stored.
struct MeshFace {
    uint16_t v[3] = {0, 0, 0};

    uint16_t& operator[](int corner) { return v[corner]; }
    uint16_t operator[](int corner) const { return v[corner]; }
};
static_assert(sizeof(MeshFace) == 6, "a face is three 16-bit indices");

// Red, green, blue, alpha as bytes.
struct MeshColor {
    uint8_t r = 0, g = 0, b = 0, a = 0;
};
static_assert(sizeof(MeshColor) == 4, "a colour is four bytes");

// A named range of faces drawn with one material (the name). The mesh file
// stores start and count in 16 bits; in memory they are 32-bit, because a
// terrain's one subset spans up to 2 x 255^2 faces (a mesh file refuses to
// save such a mesh).
struct LMeshSubset {
    std::string name;
    uint32_t start = 0;
    uint32_t count = 0;
};

// Per face: its plane (unit normal and distance) and, per edge, the other
// faces that share it. Edge 0 joins corners 0 and 1, edge 1 corners 1 and 2,
// edge 2 corners 2 and 0.
struct MeshFaceRecord {
    Vector4 plane;
    std::vector<uint16_t> neighbours[3];
};

// The mesh record, its members in their documented order. Every vertex
// index fits 16 bits. Every array of a mesh that goes into a mesh file holds
// at most 65535 elements (counts are 16-bit there); only terrain meshes hold
// more faces (up to 2 x 255^2, over at most 65536 vertices), and they are
// drawn and picked but not saved as mesh files. Lists of face numbers
// (vertex faces, face neighbours) are 16-bit and cover faces 0 to 65535.
// The three per-channel lists (face tangents, texture coordinates, vertex
// tangents) always have the same number of channels.
class LMesh : public LChunk {
public:
    // Flag bits.
    static constexpr uint32_t kNegateNormals = 2;  // CalcNormal negates its result
    static constexpr uint32_t kStatic = 4;         // nodes cook the mesh with static streams
    static constexpr uint32_t kIndexed = 8;        // the file uses indexed arrays
    // Texture channels written to a file, and colour channels cooked.
    static constexpr int kMaxChannels = 5;
    static constexpr int kMaxColorChannels = 2;
    // The most elements any array of the record may hold.
    static constexpr size_t kMaxCount = 65535;
    // How many faces the 16-bit face numbers of the vertex-face and
    // neighbour lists can name (0 to 65535).
    static constexpr size_t kFaceNumbers = 65536;

    uint32_t flags = 0xFFFFFFFFu;  // a bare record starts with every bit set
    std::vector<LMeshSubset> subsets;
    std::vector<MeshFace> faces;
    std::vector<MeshFace> uvFaces;     // one list for every texture channel
    std::vector<MeshFace> colorFaces;  // kept and stored; streams are built without it
    std::vector<std::vector<Vector3>> faceTangents;    // per channel, one per face
    std::vector<std::vector<Vector2>> texCoords;       // per channel
    std::vector<std::vector<MeshColor>> colors;        // per colour channel
    std::vector<Vector3> normals;                      // per vertex
    std::vector<Vector3> positions;                    // per vertex
    std::vector<MeshFaceRecord> faceRecords;           // per face
    std::vector<std::vector<Vector3>> vertexTangents;  // per channel, one per vertex
    std::vector<std::vector<uint16_t>> vertexFaces;    // per vertex, the faces that use it
};

class VEXA_INTERFACE IMesh : public IDataSL {
public:
    // Mesh space selectors; Compute is the flag of GetAABB.
    struct Space {
        static constexpr int Compute = 1;
        static constexpr int Entire = 2;
        static constexpr int Original = 4;
        static constexpr int Local = 8;
        static constexpr int World = 16;
    };

    // The record inside the object (borrowed, lives as long as the mesh).
    virtual LMesh* Handle() = 0;
    // With Space::Compute, CalcAABB first. *out = the embedded box
    // (borrowed). True.
    virtual bool GetAABB(IAABB** out, int flags) = 0;
    // The box from the component-wise bounds of the positions, identity
    // transform; origin to origin without positions.
    virtual void CalcAABB() = 0;
    virtual int GetVertexCount() = 0;
    virtual int GetFaceCount() = 0;
    // From the last subset to the first, the first with start <= face <=
    // start + count (both ends included); -1 if none.
    virtual int FindSubsetByFace(int face) = 0;
    // That subset's name, "" if none. Borrowed.
    virtual const char* GetSubsetNameByFace(int face) = 0;
    // Which corner (0, 1, 2) of face holds vertex.
    virtual bool FindCorner(unsigned face, int vertex, unsigned short* corner) = 0;
    // Replaces *out by the faces in the vertex-face lists of both vertices of
    // the edge; true when there is one.
    virtual bool GetEdgeFaces(const unsigned short edge[2], std::vector<unsigned short>* out) = 0;
    // The first other face sharing the edge between the two corners of face
    // (from the face records), and its corner off that edge.
    virtual bool FindAdjacentFace(unsigned face, const unsigned short corners[2], unsigned short* otherFace,
                                  unsigned short* otherCorner) = 0;
    // Index of the subset named name, -1 if none.
    virtual int FindSubset(const char* name) = 0;
    // The first position within L1 distance 0.001, -1 if none.
    virtual int FindVertex(const Vector3& position) = 0;
    // The first texture coordinate of channel within L1 distance 0.001, -1
    // if none (or no such channel).
    virtual int FindUV(const Vector2& uv, unsigned channel) = 0;
    // FindVertex, else appends position and normal; the index. -1 when the
    // mesh is full.
    virtual int AddVertex(const Vector3& position, const Vector3& normal) = 0;
    // The first vertex tangent of channel within L1 distance 0.001, else
    // appends it; the index. -1 without that channel or when full.
    virtual int AddTangent(const Vector3& tangent, unsigned channel) = 0;
    // FindUV, else appends; the index. -1 without that channel or when full.
    virtual int AddUV(const Vector2& uv, unsigned channel) = 0;
    // Cuts every face that straddles plane (a, b, c, d) and adds its part in
    // front of the plane as new faces; flag kRemoveCut takes the cut faces
    // out, flag kKeepBack adds the part behind as well. True when a face was
    // cut.
    virtual bool CutByPlane(const Vector4& plane, int flags) = 0;
    // Cuts one face by plane and appends the fan triangles of the part on
    // side (kFront or kBack), with new vertices (normals and texture
    // coordinates interpolated) on the cut line. The number of faces added;
    // 0 when the face does not straddle the plane.
    virtual int CutFace(unsigned face, const Vector4& plane, int side) = 0;
    // Cuts each face of this mesh that intersects a face of other by the
    // plane of the first such face, with the flags of CutByPlane. True when
    // a face was cut.
    virtual bool Intersect(const LMesh& other, int flags) = 0;
    // Vertex faces from the faces (in face order), face records resized to
    // the face count with the edge-neighbour lists filled.
    virtual void BuildVertexFaces() = 0;
    // Normals resized to the vertex count; each face record's plane.
    virtual void BuildFacePlanes() = 0;
    // Each vertex normal = mean of the planes of its faces (not normalised),
    // negated with kNegateNormals. True.
    virtual bool CalcNormal() = 0;
    // Face and vertex tangents of channel from its texture coordinates.
    // False when the channel has none, or when a vertex got no tangent (a
    // message names each such vertex).
    virtual bool CalcTangent(int channel) = 0;
    // The face hit nearest to from by the segment from -> to, with the hit
    // point and (u, v, t); -1 when nothing is hit. hit and uvt may be null.
    virtual int Pick(Vector3* hit, Vector3* uvt, const Vector3& from, const Vector3& to) = 0;

    // CutByPlane flags and CutFace sides.
    static constexpr int kRemoveCut = 1;
    static constexpr int kKeepBack = 2;
    static constexpr int kFront = 1;
    static constexpr int kBack = -1;
};

// The shared objects a mesh keeps (its cooked streams), one reference held
// on each. A second interface of the mesh, not counted by itself: the
// mesh's own Release ends it.
class VEXA_INTERFACE IReference {
protected:
    // The list releases every entry when its mesh ends; never deleted
    // through this interface.
    virtual ~IReference() = default;

public:
    virtual int GetReferenceCount() = 0;
    // Borrowed; null out of range.
    virtual IUnknow* GetReference(int index) = 0;
    // Adds a reference to object and appends it; the new count. Null is not
    // appended.
    virtual int AddReference(IUnknow* object) = 0;
    // Takes every entry equal to object out of the list and releases the
    // reference each held; the number taken out.
    virtual int RemoveReference(IUnknow* object) = 0;
};

}  // namespace Vexa
