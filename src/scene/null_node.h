#pragma once
// CNullNode3D (class id 211): the plain grouping node. Everything as the node
// base; it remembers the core's device at construction (borrowed).

#include "scene/node_base.h"

namespace Vexa {

class CNullNode3D : public CNodeBase<INode3D> {
public:
    explicit CNullNode3D(ICore* core);
    int ClassID() override;
    I3Device* GetDevice() override { return m_device; }

protected:
    INode3D* NewNode() override;

private:
    I3Device* m_device;  // borrowed
};

}  // namespace Vexa
