#pragma once
// CEnvironmentNode (class id 208): the core's first scene root. Each frame
// the light and fog nodes of the tree register their run-time light and fog
// here during Cull; Update empties the lists first. Holds one reference per
// entry. Hidden from construction, so volume queries from above skip it.

#include "scene/node_base.h"
#include "vexa/scene_nodes.h"

namespace Vexa {

class CEnvironmentNode final : public CNodeBase<IEnvironmentNode> {
public:
    explicit CEnvironmentNode(ICore* core);
    ~CEnvironmentNode() override;

    int ClassID() override;
    int AddLight(IRuntimeLight* light) override;
    RuntimeLightList* GetLights() override { return &m_lights; }
    int AddFog(IFog* fog) override;
    FogList* GetFogs() override { return &m_fogs; }

    bool Update(DC_CONTEXT* dc, unsigned int flags) override;
    // The environment does not follow its parent.
    MatriX4 GetParentNodeTM() override { return MatriX4(); }
    MatriX4 GetParentObjectTM() override { return MatriX4(); }

    // Releases every light and fog and empties both lists.
    virtual void ClearEnvironment();

protected:
    INode3D* NewNode() override;

private:
    RuntimeLightList m_lights;
    FogList m_fogs;
};

}  // namespace Vexa
