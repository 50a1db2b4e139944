#pragma once
// CStripTailNode (stored under class id 211, so that a saved one comes back
// as a plain grouping node): a textured trail swept by a source line while a
// bone animation plays. BuildTrail samples the source's points, row by row,
// over the whole animation into a trail mesh; every draw then shows the at
// most ten rows that end at the animation's current time. It holds one
// reference to its source, to the bone it follows, to its trail mesh, to
// each cooked stream, to its texture and material and to its render queue.

#include <string>
#include <vector>

#include "scene/node_base.h"
#include "scene/render_queue_slot.h"

namespace Vexa {

class CMesh;
class CMeshStream;
class IBoneNode;
class IMaterial;
class IRuntimeBoneAnimation;
class ITexture;

class CStripTailNode final : public CNodeBase<INode3D> {
public:
    // The most rows drawn at once.
    static constexpr int kDrawnRows = 10;

    explicit CStripTailNode(ICore* core);
    ~CStripTailNode() override;
    int ClassID() override;

    bool Clone(INode3D**) override { return false; }
    bool GetAABB(CAABB*, int) override { return false; }
    INode3D* Intersect(Vector3*, Vector4* outHit, const Vector3*, const Vector3*, int, INodeFilter*) override;
    // The children, then the queue.
    bool Cull(int stamp) override;
    bool Render(int pass) override;

    virtual void SetSource(INode3D* node);
    virtual INode3D* GetSource() { return m_source; }
    // Samples the source's points along the animation named animationName,
    // played by the skeleton above the source on the bone that carries it.
    // False, leaving the trail as it was, when the bone, skeleton or scene
    // node above the source is missing, the animation cannot be played or
    // runs on no bone there, or the trail would have fewer than two rows or
    // columns or more points or faces than a mesh holds.
    virtual bool BuildTrail(INode3D* source, const char* animationName);

    CMesh* Trail() const { return m_trail; }
    int Rows() const { return m_rows; }
    int Columns() const { return m_columns; }
    float Duration() const { return m_duration; }
    // The running animation followed, looked up on the bone by name (null
    // once it has ended).
    IRuntimeBoneAnimation* Followed();

private:
    void ReleaseStreams();

    INode3D* m_source = nullptr;  // one reference
    IBoneNode* m_bone = nullptr;  // one reference: the bone whose animation is followed
    std::string m_animationName;
    RenderQueueSlot m_queue;
    CMesh* m_trail = nullptr;  // one reference
    float m_duration = 0.0f;
    int m_rows = 0;
    int m_columns = 0;
    std::vector<CMeshStream*> m_streams;  // one reference each
    ITexture* m_texture = nullptr;        // one reference
    IMaterial* m_material = nullptr;      // one reference
};

}  // namespace Vexa
