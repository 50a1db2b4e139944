#pragma once
// The two debugging overlays, drawn in world space in pass 8 and never
// saved, loaded or cloned (Save(null) is false, so parents leave them out of
// their files):
//   CAABBHelpNode (class id 230) draws the boxes of the nodes it watches
//   (one reference held on each);
//   CLineHelpNode (class id 232) draws a polyline of coloured points with a
//   marker of its width at every point but the last.
// Both hand themselves to their render queue at every cull.

#include <vector>

#include "scene/node_base.h"
#include "scene/render_queue_slot.h"

namespace Vexa {

class CHelpNode : public CNodeBase<INode3D> {
public:
    explicit CHelpNode(ICore* core) : CNodeBase<INode3D>(core), m_queue(core) {}
    bool Save(IFile*) override { return false; }
    bool Load(IFile*) override { return false; }
    bool Clone(INode3D**) override { return false; }
    // The children, then the queue.
    bool Cull(int stamp) override;

private:
    RenderQueueSlot m_queue;
};

class CAABBHelpNode final : public CHelpNode {
public:
    explicit CAABBHelpNode(ICore* core) : CHelpNode(core) {}
    ~CAABBHelpNode() override;
    int ClassID() override;
    // The union of the watched nodes' boxes (each asked with flags) in
    // world space; false with nothing watched.
    bool GetAABB(CAABB* out, int flags) override;
    bool Render(int pass) override;

    // Releases every watched node.
    virtual void Clear();
    // Watches node (with a reference; null is kept as an empty entry)
    // unless it is the helper itself or already watched. The list's size.
    virtual int Add(INode3D* node);
    virtual std::vector<INode3D*>* GetNodes() { return &m_nodes; }
    // Drops the first entry equal to node, and every empty entry after it.
    virtual void Remove(INode3D* node);

private:
    std::vector<INode3D*> m_nodes;  // one reference each (null entries hold none)
};

// One point of a line helper (32 bytes).
struct LinePoint {
    Vector3 position;
    float width = 0.0f;
    Vector4 colour;
};
static_assert(sizeof(LinePoint) == 32, "a line point is 32 bytes");

class CLineHelpNode final : public CHelpNode {
public:
    explicit CLineHelpNode(ICore* core) : CHelpNode(core) {}
    int ClassID() override;
    // The line has no box.
    bool GetAABB(CAABB*, int) override { return false; }
    bool Render(int pass) override;

    virtual void Clear() { m_points.clear(); }
    // The index of the point at exactly this position (unchanged), else of
    // the new point appended. -1 for a null position.
    virtual int Add(const Vector3* position, float width, const Vector4* colour);
    // Overwrites point index; false for an index outside the list or a
    // null argument.
    virtual bool Set(int index, const Vector3* position, float width, const Vector4* colour);
    // Removes every point at exactly this position.
    virtual void Remove(const Vector3* position);

    const std::vector<LinePoint>& Points() const { return m_points; }

private:
    std::vector<LinePoint> m_points;
};

}  // namespace Vexa
