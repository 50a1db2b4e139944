#pragma once
// CSplineNode (class id 220): shows a spline's line mesh as a line strip
// with a marker at its start, drawn under the node matrix through streams
// cooked on the device (or shared from the streams the mesh keeps for other
// nodes). A skin binds the line's vertices to the bones of the nearest
// skeleton above; every cull then moves the vertices with the bones.
// Holds one reference to its spline, its skin, each cooked stream, each
// bone node and its render queue. The skin arrives through a short-lived
// CSkinSplineNode child after loading.

#include <string>
#include <vector>

#include "scene/node_base.h"
#include "scene/render_queue_slot.h"
#include "vexa/mesh_node.h"
#include "vexa/spline_node.h"

namespace Vexa {

class CMeshStream;
class ISkin2;
class ISpline;

class CSplineNode : public CNodeBase<ISplineNode> {
public:
    explicit CSplineNode(ICore* core);
    ~CSplineNode() override;

    int ClassID() override;

    // ISplineNode
    ISpline* GetSpline() override { return m_spline; }

    // INode3D
    bool Save(IFile* file) override;
    bool Load(IFile* file) override;
    bool Clone(INode3D**) override { return false; }
    // Flag 1 recomputes the node's box from the line's positions.
    bool GetAABB(CAABB* out, int flags) override;
    // Lines are never picked.
    INode3D* Intersect(Vector3*, Vector4*, const Vector3*, const Vector3*, int, INodeFilter*) override {
        return nullptr;
    }
    // Children first; moves the vertices with the bones; the first cull in
    // the process makes the strip tail; a visible node with streams goes to
    // its render queue.
    bool Cull(int stamp) override;
    // Every pass: the line strip of each stream under the node matrix, and a
    // marker at the line's first vertex.
    bool Render(int pass) override;

    // The spline node's own operations.
    // Drops the old spline and its streams, keeps spline (one reference) and
    // shares or cooks its streams when the device is ready.
    virtual void SetSpline(ISpline* spline);
    // Keeps skin (one reference) and binds it to the bones of the nearest
    // skeleton above; null unbinds.
    virtual void SetSkin(ISkin2* skin);
    I3Device* GetDevice() override;
    // The index in the bone list of the skeleton's node called name; -1
    // without bones, without a skeleton or when that node is not a bone.
    virtual int FindBone(const char* name);
    // False without bones. Bone matrix i = inverse(object matrix) · bone i's
    // node matrix · the node matrix at load.
    virtual bool UpdateBoneMatrices();
    // False without streams; with flag 1, writes the skinned line into the
    // first stream's positions.
    virtual bool Skin(int flags);

    // Whether a spline node's cull has made the process's one strip tail;
    // ForgetStripTail lets the next cull make another (for tests).
    static bool StripTailMade();
    static void ForgetStripTail();

    ISkin2* GetSkin() const { return m_skin; }
    const std::string& SplineFile() const { return m_splineFile; }
    const std::string& SkinFile() const { return m_skinFile; }
    const std::string& SkeletonName() const { return m_skeletonName; }
    INode3D* Skeleton() const { return m_skeleton; }
    const std::vector<INode3D*>& Bones() const { return m_bones; }
    const std::vector<MatriX4>& BoneMatrices() const { return m_boneMatrices; }
    const GeometryList& Geometry() const { return m_geometry; }
    void SetInitialNodeTM(const MatriX4& m);

private:
    void ReleaseStreams();
    void ClearBones();
    void MakeStreams();
    bool SkeletonAbove();
    // The first cull of a spline node below a scene node (class 217) in the
    // process makes the strip tail there that sweeps this node's line along
    // the clip "dg2]".
    void MakeStripTail();

    ISpline* m_spline = nullptr;  // one reference
    ISkin2* m_skin = nullptr;     // one reference
    INode3D* m_skeleton = nullptr;  // borrowed: an ancestor when the skin was set
    MatriX4 m_initialTM;
    MatriX4 m_initialInverse;
    std::vector<MatriX4> m_boneMatrices;           // per bone
    std::vector<std::vector<int>> m_vertexBones;   // per vertex, per influence: the bone index or -1
    std::vector<INode3D*> m_bones;                 // one reference each (null for a missing bone)
    std::vector<CMeshStream*> m_streams;           // one reference each
    GeometryList m_geometry;                       // borrowed from the streams
    std::string m_skeletonName;
    std::string m_splineFile;
    std::string m_skinFile;
    RenderQueueSlot m_queue;
};

}  // namespace Vexa
