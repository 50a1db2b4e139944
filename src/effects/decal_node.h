#pragma once
// CDecalNode (class id 233): a box-shaped node that casts one texture onto
// every mesh node its box meets. It finds them through the nearest spatial
// index above it (ISpaceNode) whenever it updates, and keeps one child
// projector node per mesh node found (one reference in its list besides
// the tree's); the projector operations are handed on to its projectors.
// Its projectors are parts of it: disabled, so that picking finds the decal
// and they draw no outlines of their own. Meshes hidden, or taken out of the
// index's subtree since its last refresh, are not covered.
// Holds one reference to its texture and render queue.

#include <vector>

#include "effects/unit_box_node.h"
#include "vexa/projector_node.h"

namespace Vexa {

class CProjectorNode;
class ISpaceNode;

class CDecalNode final : public CUnitBoxNode<IProjectorNode> {
public:
    // The most nodes one query hands over.
    static constexpr std::size_t kMaxFound = 64;

    explicit CDecalNode(ICore* core);
    ~CDecalNode() override;

    int ClassID() override;

    // INode3D
    // The copy's projectors are copies of these; they follow their own
    // meshes from the copy's first update.
    bool Clone(INode3D** out) override;
    // The base's update; then the projectors follow the mesh nodes the
    // index answers for the box, whether the decal moved or not (as of the
    // index's last refresh, which comes after this update).
    bool Update(DC_CONTEXT* dc, unsigned int flags) override;
    bool UpdateTM(DC_CONTEXT* dc) override;
    // Follows the meshes once more before the projectors cull: the index
    // has seen this frame's moves by then.
    bool Cull(int stamp) override;

    // IProjectorNode: setters go to every projector and are kept for those
    // made later; getters answer the first projector's value, or the kept
    // one while there is none.
    int GetMode() override;
    void SetMode(int mode) override;
    void GetBiasMatrix(MatriX4* out) override;
    void GetProjectionMatrix(MatriX4* out) override;
    bool SetTexture(ITexture2D* texture) override;
    void SetFov(float degrees) override;
    float GetFov() override;
    void SetAspect(float aspect) override;
    float GetAspect() override;
    // The decal chooses its targets itself: nothing; true.
    bool SetTarget(IMeshNode*) override { return true; }

    // The decal's own operations.
    // The nearest ancestor that is a spatial index; null without one.
    virtual ISpaceNode* FindSpaceNode();
    virtual void SetProjectorCount(unsigned int count);
    virtual unsigned int GetProjectorCount() { return static_cast<unsigned int>(m_projectors.size()); }
    // The box spans -r..r on each axis around the node's origin (the local
    // matrix is replaced). A radius that is not above zero, or not a
    // number, leaves the decal as it is.
    virtual void SetRadius(float radius);
    virtual void SetByte(uint8_t value) { m_byte = value; }
    virtual uint8_t GetByte() { return m_byte; }

    CProjectorNode* Projector(unsigned int index) const;
    ITexture2D* Texture() const { return m_texture; }

protected:
    INode3D* NewNode() override;
    // The projectors come back as children of the loaded decal: they are
    // its projectors again.
    bool LoadClassData(IFile* file) override;

private:
    // Takes the projector nodes among the children into the list.
    void AdoptProjectors();
    // Asks the spatial index above for the mesh nodes the box meets and
    // gives them to the projectors; without an index nothing changes.
    void FollowMeshes();

    std::vector<CProjectorNode*> m_projectors;  // one reference each, besides the tree's
    uint8_t m_byte = 0;
    uint8_t m_second = 1;
    IUnknow* m_renderQueue = nullptr;  // one reference (class 1002), or null
    ITexture2D* m_texture = nullptr;   // one reference
    int m_mode = 0;
    float m_fov = 45.0f;
    float m_aspect = 1.0f;
    NodeList m_found;                  // the last query's answer, kept for its room
};

}  // namespace Vexa
