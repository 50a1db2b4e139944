#pragma once
// CLightNode (class id 209): a scene node that owns a light (one reference)
// and its run-time copy. Every frame it survives culling it places the
// run-time light at its object transform and hands it to the environment
// root, which collects the lights the device draws with.

#include "effects/runtime_light.h"
#include "scene/bounds/aabb.h"
#include "scene/node_base.h"
#include "vexa/lighting.h"
#include "vexa/scene_nodes.h"

namespace Vexa {

class CLightNode final : public CNodeBase<ILightNode> {
public:
    explicit CLightNode(ICore* core);
    ~CLightNode() override;

    int ClassID() override;
    IRuntimeLight* GetRuntimeLight() override { return m_runtime; }
    // The light through its run-time copy; null before Load or SetLight.
    virtual ILight* GetLight();
    // Takes a reference to light and builds a fresh run-time light for it.
    virtual void SetLight(ILight* light);

    bool Clone(INode3D** out) override;
    bool TestVisible(IAABB* volume) override;
    bool GetAABB(CAABB* out, int flags) override;
    void SetName(const char* name) override;
    INode3D* Intersect(Vector3* outPos, Vector4* outHit, const Vector3* from, const Vector3* to, int flags,
                       INodeFilter* filter) override;
    bool Cull(int stamp) override;

    // The rectangle (x, y, width, height in 0..1 viewport units) that the
    // sphere center, radius covers on the screen under view and projection.
    static Vector4 ScreenRectangle(const Vector3& center, float radius, const MatriX4& view,
                                   const MatriX4& projection);

protected:
    INode3D* NewNode() override;
    bool SaveClassData(IFile* file) override;
    bool LoadClassData(IFile* file) override;

private:
    // The light's reach, at least 1: the half size of the node's box.
    float Reach();

    ILight* m_light = nullptr;              // one reference, or null
    CRuntimeLight* m_runtime = nullptr;     // owned, or null
};

}  // namespace Vexa
