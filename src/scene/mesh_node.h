#pragma once
// CMeshNode (class id 210): the scene node that shows a mesh. It holds one
// shared mesh (delivered through the resource system, or set directly), the
// material files of its subsets and one drawable stream per subset, cooked
// on the device or shared from the streams the mesh already keeps for other
// nodes. It is stored as the node record plus its flag word and bind
// matrix; the XML element names its mesh file, skeleton and materials.
// A skin binds the node to the skeleton it names among its ancestors (the
// node holds one reference to each bone node it found); from then on every
// cull computes the bone matrices. Meshes with static streams whose
// material has no texture skin on the device (the skinning program of the
// system package, a palette of at most 64 matrices); every other mesh is
// deformed on the CPU and its streams receive the deformed positions and
// normals just before the node draws. Picking deforms on the CPU either way.

#include <map>
#include <string>
#include <vector>

#include "animation/skinning.h"
#include "scene/mesh_box_node.h"
#include "vexa/mesh_node.h"

namespace Vexa {

class CAABB;
class CMeshStream;
class CResourceCallback;
class IProgram;
class ISkeletonNode;

class CMeshNode : public CMeshBoxNode<IMeshNode> {
public:
    static constexpr unsigned int kInitialFlags = 0x5000;

    explicit CMeshNode(ICore* core);
    ~CMeshNode() override;

    int ClassID() override;

    // INode3D
    bool IsVisible() override { return m_slot->visible && m_ready != 0; }
    bool Save(IFile* file) override;
    bool Load(IFile* file) override;
    bool Clone(INode3D** out) override;
    // Children first; a visible node with a mesh inside the mesh frustum
    // goes to its render queue.
    bool Cull(int stamp) override;
    // Pass 1 draws the streams with their materials under the object matrix.
    bool Render(int pass) override;
    // Code 0: the drawing data changed.
    void Notify(int code, int argument) override;
    // Flag 1: the world box, then the mesh faces (outPos in object space,
    // outHit = (u, v, t, distance)); flag 2: the children as well.
    INode3D* Intersect(Vector3* outPos, Vector4* outHit, const Vector3* from, const Vector3* to, int flags,
                       INodeFilter* filter) override;

    // IGeometryNode
    int PickSubset(IMaterial** out, const Vector3* from, const Vector3* to) override;
    bool TestFlag(unsigned int bits) override { return (m_flags & bits) != 0; }
    void SetFlag(unsigned int bits, bool on) override { m_flags = on ? (m_flags | bits) : (m_flags & ~bits); }
    GeometryList* GetStream() override { return &m_geometry; }
    void SetRenderQueue(IUnknow* queue) override;

    // IMeshNode
    IMesh* GetMesh() override { return m_mesh; }
    void SetSkin(ISkin2* skin) override;
    void SetMesh(IMesh* mesh) override;
    bool SetBoneNode(const char* boneName, INode3D* node) override;
    // False without bone nodes. Bone matrix i = inverse(object matrix) ·
    // bone i's node matrix · InitObjectTM.
    bool UpdateBoneMatrices() override;
    // With flag 1, deforms the rest positions and normals by the bone
    // matrices into the node's skinned arrays. Nothing without a bound skin.
    void Skin(int flags) override;

    // The mesh node's own operations.
    virtual void SetSecondByte(uint8_t value) { m_second = value; }
    virtual bool HasSkin() { return m_skin != nullptr; }
    // Binds skin to the skeleton of the node's skeleton name found among
    // the ancestors' skeleton lists and keeps it; null unbinds. False, and
    // nothing bound, while there is no such skeleton or none of the skin's
    // bones is in it. A vertex keeps at most its four heaviest influences;
    // influences of missing bones weigh nothing, and a vertex left without
    // weight stays where it was bound.
    virtual bool ApplySkin(ISkin2* skin);
    // Asks the resource system for the mesh file (the data arrives at once
    // or later through SetMesh). True.
    virtual bool RequestResources();
    // Cooking usage of the streams: 0 engine memory, 35044 or 35048.
    virtual void SetBufferUsage(int usage) { m_usage = usage; }

    // Whether the node may skin on the device when it can (true at
    // construction); false always skins on the CPU.
    virtual void SetDeviceSkinning(bool allowed);
    // Whether the last draw skinned on the device.
    bool SkinnedOnDevice() const { return m_drewOnDevice; }

    // The index of the bone node named as the part of name after its last
    // "/"; -1 without a skeleton or such a bone.
    virtual int FindBone(const char* name);

    const std::string& MeshPath() const { return m_meshPath; }
    void SetMeshPath(const char* path) { m_meshPath = path != nullptr ? path : ""; }
    const std::string& SkinPath() const { return m_skinPath; }
    void SetSkinPath(const char* path) { m_skinPath = path != nullptr ? path : ""; }
    const std::vector<std::string>& MaterialPaths() const { return m_materialPaths; }
    const std::map<std::string, std::string>& MaterialMap() const { return m_materialMap; }
    unsigned int Flags() const { return m_flags; }
    const std::string& SkeletonName() const { return m_skeletonName; }
    void SetSkeletonName(const char* name) { m_skeletonName = name != nullptr ? name : ""; }
    void SetInitObjectTM(const MatriX4& m) { m_initObjectTM = m; }
    // The bound bones (borrowed) and the deformation state.
    const std::vector<INode3D*>& Bones() const { return m_bones; }
    const std::vector<VertexInfluences>& Influences() const { return m_influences; }
    // One matrix per bone, then the identity that holds unweighted vertices.
    const std::vector<MatriX4>& BoneMatrices() const { return m_palette; }
    // The deformed positions and normals (empty until the first Skin).
    const std::vector<Vector3>& SkinnedPositions() const { return m_skinned; }
    const std::vector<Vector3>& SkinnedNormals() const { return m_skinnedNormals; }
    const MatriX4& InitObjectTM() const { return m_initObjectTM; }

protected:
    INode3D* NewNode() override;
    bool SaveClassData(IFile* file) override;
    bool LoadClassData(IFile* file) override;

private:
    void ReleaseStreams();
    void ClearSkinning();
    // The skeleton named m_skeletonName in the skeleton lists of the
    // ancestors, nearest first; null when there is none.
    ISkeletonNode* FindSkeleton();
    // Whether the deformed arrays match the mesh.
    bool HasSkinnedArrays() const;
    // The device buffers of the skin: bone matrices, and per vertex the
    // bone indices and weights; none without a ready device.
    void MakeSkinningBuffers();
    void ReleaseSkinningBuffers();
    // The node's box while the device deforms the mesh: the rest box
    // carried by every bone matrix.
    void BoundDeviceSkin();
    // Whether this draw skins on the device (asks for the program once).
    bool UsesDeviceSkinning();
    // Streams that hold a deformation show the rest pose again.
    void RestoreStreams();
    // Draws the streams; with program, skinned on the device.
    void DrawStreams(I3Device* device, IProgram* program, bool lit);
    // Streams shared from the mesh's reference list, else cooked.
    void MakeStreams();
    void SaveXML(IFile* file);
    void SaveMaterials(IFile* file);
    void LoadXML(IFile* file);
    void AddMaterial(const std::string& path);
    // Asks the resource factory for the data of path through callback (its
    // creation reference goes to the manager) and keeps callback in kept,
    // dropping the one an earlier request left there. The data when it
    // comes back at once (one reference), else null.
    IUnknow* Request(int classId, const std::string& path, CResourceCallback* callback, CResourceCallback*& kept);
    // Requests the mesh file the node names, if any.
    void RequestMesh();
    // The manager may still deliver to callback: it must not reach us.
    void DropCallback(CResourceCallback*& callback);

    int m_usage = 0;
    ISkin2* m_skin = nullptr;              // one reference
    INode3D* m_skeleton = nullptr;         // borrowed, only while binding
    std::vector<INode3D*> m_bones;         // one reference each
    std::map<std::string, int> m_boneIndex;
    std::vector<VertexInfluences> m_influences;  // per vertex
    std::vector<MatriX4> m_palette;        // per bone, then the identity
    std::vector<Vector3> m_skinned;        // deformed positions
    std::vector<Vector3> m_skinnedNormals;
    bool m_skinnedStale = false;           // the deformed arrays lag the bone matrices
    bool m_streamsDeformed = false;        // the streams hold this node's deformation
    bool m_deviceSkinning = true;
    bool m_drewOnDevice = false;
    bool m_programAsked = false;
    Vector3 m_restMin, m_restMax;          // the box of the mesh the device skins
    IVertexBuffer* m_boneBuffer = nullptr;        // one reference: 16 floats per bone
    IVertexBuffer* m_boneIndexBuffer = nullptr;   // one reference: 4 bytes per vertex
    IVertexBuffer* m_boneWeightBuffer = nullptr;  // one reference: 4 floats per vertex
    IProgram* m_skinProgram = nullptr;            // one reference
    IMesh* m_mesh = nullptr;               // one reference
    uint8_t m_ready = 1;
    uint8_t m_second = 0;
    unsigned int m_flags = kInitialFlags;
    MatriX4 m_initObjectTM;
    std::vector<CMeshStream*> m_streams;   // one reference each
    GeometryList m_geometry;               // borrowed from the streams
    std::string m_skeletonName;
    std::string m_skinPath;
    std::string m_meshPath;
    std::vector<std::string> m_materialPaths;
    std::map<std::string, std::string> m_materialMap;  // material name -> file
    IUnknow* m_renderQueue = nullptr;      // one reference (class 1002), or null
    CResourceCallback* m_meshCallback = nullptr;  // one reference of ours besides the manager's
    CResourceCallback* m_skinCallback = nullptr;  // likewise
};

}  // namespace Vexa
