#pragma once
// CSphereNode (class id 218): a unit sphere around the node's origin, drawn
// translucent with an outline in pass 8 in the node's colour and picked as
// the true sphere. Its mesh (one reference) is generated from the segment
// count, which is saved, loaded and cloned; the colour is not.

#include "scene/shape_node.h"

namespace Vexa {

class CMesh;

class CSphereNode final : public CShapeNode {
public:
    static constexpr int kDefaultSegments = 32;

    explicit CSphereNode(ICore* core);
    ~CSphereNode() override;
    int ClassID() override;
    bool Clone(INode3D** out) override;
    // The children; then a visible sphere goes to its queue.
    bool Cull(int stamp) override;
    bool Render(int pass) override;

    I3Device* GetDevice() override;
    virtual void SetColor(Vector4* colour);
    // A new mesh of s segments; false, keeping the old mesh and count, for
    // a count that gives no sphere (below 5) or too many vertices.
    virtual bool SetSegments(int segments);
    virtual int GetSegments() { return m_segments; }
    virtual bool Reserved(void*) { return true; }

    CMesh* Mesh() const { return m_mesh; }
    const Vector4& Colour() const { return m_colour; }

protected:
    INode3D* NewNode() override;
    bool SaveClassData(IFile* file) override;
    bool LoadClassData(IFile* file) override;
    bool HitShape(Vector3* pos, Vector3* uvt, const Vector3& from, const Vector3& to) override;

private:
    CMesh* m_mesh = nullptr;  // one reference
    int m_segments = 0;
    Vector4 m_colour{1, 1, 1, 1};
    bool m_holdsProgram = false;
};

}  // namespace Vexa
