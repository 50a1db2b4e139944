#pragma once
// CSkinNode (class id 65535): a short-lived child of a mesh node that
// finishes binding a skin once the mesh and the skeleton are there. It hides
// the mesh node while it waits, shows it again when the skin is bound, and
// gives up (leaving the mesh node hidden) after ten updates with a mesh but
// without success. Updates while the mesh is still loading are not counted.

#include "scene/node_base.h"

namespace Vexa {

class CMeshNode;
class ISkin2;

class CSkinNode final : public CNodeBase<INode3D> {
public:
    static constexpr int kMaxTries = 10;

    // Hides meshNode and keeps one reference to skin.
    CSkinNode(ICore* core, CMeshNode* meshNode, ISkin2* skin);
    ~CSkinNode() override;

    int ClassID() override;
    // False (the node leaves the tree) once the skin is bound or after the
    // tenth unsuccessful try.
    bool Update(DC_CONTEXT* dc, unsigned int flags) override;

    // Transient: never stored with the mesh node.
    bool Save(IFile*) override { return false; }

    int Tries() const { return m_tries; }
    // The skin waiting to be bound (borrowed).
    ISkin2* Skin() const { return m_skin; }

private:
    CMeshNode* m_meshNode;  // borrowed: the parent
    ISkin2* m_skin;         // one reference
    int m_tries = 0;
};

}  // namespace Vexa
