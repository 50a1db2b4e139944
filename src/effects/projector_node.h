#pragma once
// CProjectorNode (class id 214): casts a texture onto the geometry of one
// target mesh node, along its unit box (mode 0, orthographic) or through a
// frustum (mode 1, perspective). For every geometry object of the target
// it keeps a geometry projector (class id 1022, from the device module) that
// it fills every frame and hands to its render queue. Attached below a mesh
// node it takes that node as its target. It holds one reference to its
// texture, render queue and geometry projectors, and to its target unless
// the target is one of its ancestors (which the tree keeps alive): a target
// it holds cannot vanish under it, and one it does not hold is dropped as
// soon as it is no longer an ancestor.

#include <vector>

#include "effects/unit_box_node.h"
#include "vexa/projector_node.h"

namespace Vexa {

class IGeometryProjector;
class IMeshNode;

class CProjectorNode final : public CUnitBoxNode<IProjectorNode> {
public:
    static constexpr unsigned int kInitialFlags = 128;

    explicit CProjectorNode(ICore* core);
    ~CProjectorNode() override;

    int ClassID() override;

    // INode3D
    // Flag 1: the unit box (never while disabled); flag 2 the children.
    INode3D* Intersect(Vector3* outPos, Vector4* outHit, const Vector3* from, const Vector3* to, int flags,
                       INodeFilter* filter) override;
    // Children first; unless disabled, the node goes to its render queue
    // for its outline; with a target and a texture, each geometry projector
    // gets this frame's matrices and goes to the queue as well.
    bool Cull(int stamp) override;
    // Pass 4: the outline of the projector's volume; false when disabled or
    // invisible.
    bool Render(int pass) override;
    // Below a mesh node, that node becomes the target.
    void SetParent(INode3D* parent) override;

    // IProjectorNode
    int GetMode() override { return m_mode; }
    void SetMode(int mode) override { m_mode = mode; }
    void GetBiasMatrix(MatriX4* out) override;
    void GetProjectionMatrix(MatriX4* out) override;
    bool SetTexture(ITexture2D* texture) override;
    void SetFov(float degrees) override { m_fov = degrees; }
    float GetFov() override { return m_fov; }
    void SetAspect(float aspect) override { m_aspect = aspect; }
    float GetAspect() override { return m_aspect; }
    bool SetTarget(IMeshNode* node) override;

    // The projector's own operations.
    virtual bool TestFlag(unsigned int bits) { return (m_flags & bits) != 0; }
    virtual void SetFlag(unsigned int bits, bool on) { m_flags = on ? (m_flags | bits) : (m_flags & ~bits); }
    virtual bool SetDisabled(bool disabled) { return (m_disabled = disabled); }
    virtual bool IsDisabled() { return m_disabled; }
    virtual void SetUnconditional(bool on) { m_unconditional = on; }
    virtual bool IsUnconditional() { return m_unconditional; }

    IMeshNode* Target() const { return m_target; }
    ITexture2D* Texture() const { return m_texture; }
    unsigned int Flags() const { return m_flags; }
    const std::vector<IGeometryProjector*>& GeometryProjectors() const { return m_projectors; }

protected:
    INode3D* NewNode() override;
    bool SaveClassData(IFile* file) override;
    bool LoadClassData(IFile* file) override;

private:
    void ReleaseProjectors();
    // Geometry projectors for the target's geometry objects as they are now.
    void MakeProjectors();
    // Whether the projectors still match the target's geometry objects.
    bool ProjectorsMatchTarget();
    bool IsAncestor(INode3D* node);
    // Holds the target or lets the tree hold it, as the rule above says.
    void SettleTarget();
    void DropTarget();

    IMeshNode* m_target = nullptr;
    bool m_targetHeld = false;               // one reference to the target
    ITexture2D* m_texture = nullptr;         // one reference
    float m_fov = 45.0f;
    float m_aspect = 1.0f;
    int m_mode = 0;
    unsigned int m_flags = kInitialFlags;
    IUnknow* m_renderQueue = nullptr;        // one reference (class 1002), or null
    std::vector<IGeometryProjector*> m_projectors;  // one reference each
    std::vector<IGeometryObject*> m_projected;      // the geometry they were made for, borrowed
    bool m_disabled = false;
    bool m_unconditional = true;
};

}  // namespace Vexa
