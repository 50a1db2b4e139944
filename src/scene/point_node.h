#pragma once
// CPointNode (class id 212): a node that carries one help point (one
// reference), saved after the node's record and children and loaded back
// into a new CHelpPoint. It has no box of its own, like a scene root.

#include "scene/node_base.h"
#include "vexa/point_node.h"

namespace Vexa {

class CPointNode final : public CNodeBase<IPointNode> {
public:
    explicit CPointNode(ICore* core);
    ~CPointNode() override;
    int ClassID() override;

    // The copy gets a copy of the help point.
    bool Clone(INode3D** out) override;

    IHelpPoint* GetHelpPoint() override { return m_helpPoint; }
    virtual void SetHelpPoint(IHelpPoint* helpPoint);

protected:
    INode3D* NewNode() override;
    // A point node without a help point writes an empty one (no name, no
    // records), so that its record still has the shape a load expects.
    bool SaveClassData(IFile* file) override;
    bool LoadClassData(IFile* file) override;

private:
    IHelpPoint* m_helpPoint = nullptr;  // one reference
};

}  // namespace Vexa
