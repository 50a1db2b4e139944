#pragma once
// CSceneNode (class id 217): the top node of a loaded scene. It keeps a list
// of the skeletons below it (one reference each), gathered after a load or a
// clone, and has no box of its own.

#include "scene/node_base.h"
#include "vexa/scene_nodes.h"

namespace Vexa {

// The scene-node behaviour, for ISceneNode and the interfaces derived from it.
template <class Interface>
class CSceneNodeBase : public CNodeBase<Interface> {
public:
    explicit CSceneNodeBase(ICore* core) : CNodeBase<Interface>(core) { this->MarkAsRoot(); }
    ~CSceneNodeBase() override;

    bool Load(IFile* file) override;
    bool Clone(INode3D** out) override;

    SkeletonList* GetSkeletons() override { return &m_skeletons; }
    // Appends (with a reference) every skeleton among the descendants; the
    // list is not cleared first.
    virtual void CollectSkeletons();

protected:
    SkeletonList m_skeletons;
};

class CSceneNode final : public CSceneNodeBase<ISceneNode> {
public:
    explicit CSceneNode(ICore* core) : CSceneNodeBase<ISceneNode>(core) {}
    int ClassID() override;

protected:
    INode3D* NewNode() override;
};

}  // namespace Vexa
