#pragma once
// CFogNode (class id 240): a scene node that owns a fog (one reference; a
// default fog comes with the node) and hands it to the environment root every
// frame it is visible.

#include "scene/node_base.h"
#include "vexa/lighting.h"
#include "vexa/scene_nodes.h"

namespace Vexa {

class CFogNode final : public CNodeBase<IFogNode> {
public:
    explicit CFogNode(ICore* core);
    ~CFogNode() override;

    int ClassID() override;
    IFog* GetFog() override { return m_fog; }
    // Takes a reference to fog and releases the old one; null is ignored.
    virtual void SetFog(IFog* fog);

    bool GetAABB(CAABB* out, int flags) override;
    bool Cull(int stamp) override;

protected:
    INode3D* NewNode() override;
    bool SaveClassData(IFile* file) override;
    bool LoadClassData(IFile* file) override;

private:
    IFog* m_fog;  // one reference
};

}  // namespace Vexa
