#pragma once
// CubeNode (class id 207): the unit box of CAABBNode drawn as a grid (x, y
// and z cell counts), translucent faces and three axes in pass 4. The counts
// are saved, loaded and cloned with the node.

#include "scene/aabb_node.h"

namespace Vexa {

class CubeNode final : public CAABBNode {
public:
    // Counts are kept within this range: a count below 1 would divide the
    // box by zero, a huge one would draw millions of lines.
    static constexpr int kMinCount = 1;
    static constexpr int kMaxCount = 1024;

    explicit CubeNode(ICore* core);
    int ClassID() override;
    bool Clone(INode3D** out) override;
    // As the box node's, and a cube that passed goes to its queue: it is
    // drawn in pass 4.
    bool Cull(int stamp) override;
    bool Render(int pass) override;

    // Stores x, y and z, each clamped into [kMinCount, kMaxCount]; nothing
    // for null.
    virtual void SetSegments(const int counts[3]);
    const int* Segments() const { return m_counts; }

protected:
    INode3D* NewNode() override;
    bool SaveClassData(IFile* file) override;
    bool LoadClassData(IFile* file) override;

private:
    void DrawGrid(I3Device* device);
    void DrawFaces(I3Device* device);
    void DrawAxes(I3Device* device);

    int m_counts[3] = {1, 1, 1};
};

}  // namespace Vexa
