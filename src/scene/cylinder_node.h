#pragma once
// CylinderNode (class id 206): a cylinder of radius 0.5 from z = 0 to z = 1,
// drawn plain in pass 1 and translucent with an outline in pass 8, picked
// as its box. It has a mesh (one reference) only after SetSegments, which
// Load and Clone call with the saved count.

#include "scene/shape_node.h"

namespace Vexa {

class CMesh;

class CylinderNode final : public CShapeNode {
public:
    static constexpr int kDefaultSegments = 64;

    explicit CylinderNode(ICore* core);
    ~CylinderNode() override;
    int ClassID() override;
    bool Clone(INode3D** out) override;
    // Visible and its box inside the mesh frustum (or no frustum yet): the
    // children, then the queue.
    bool Cull(int stamp) override;
    bool Render(int pass) override;

    I3Device* GetDevice() override;
    // A new mesh of s segments with inward normals; the number of normals.
    // 0, keeping the old mesh and count, below 3 segments or for too many.
    virtual int SetSegments(int segments);
    virtual int GetSegments() { return m_segments; }
    virtual bool Reserved(void*) { return true; }

    CMesh* Mesh() const { return m_mesh; }

protected:
    INode3D* NewNode() override;
    bool SaveClassData(IFile* file) override;
    bool LoadClassData(IFile* file) override;

private:
    CMesh* m_mesh = nullptr;  // one reference
    int m_segments = kDefaultSegments;
    bool m_holdsProgram = false;
};

}  // namespace Vexa
