#pragma once
// The callbacks through which the resource manager hands loaded data to the
// node that asked for it. Each keeps the core and a plain pointer to its
// owner node, which clears it (ClearOwner) before the node ends; a callback
// detaches itself from the core's resource manager when it ends.

#include "vexa/core.h"
#include "vexa/counted.h"
#include "vexa/resource.h"

namespace Vexa {

class IMeshNode;

class CResourceCallback : public Counted<IResourceCallback> {
public:
    CResourceCallback(ICore* core, int state) : m_core(core), m_state(state) {}
    ~CResourceCallback() override;
    CResourceCallback(const CResourceCallback&) = delete;
    CResourceCallback& operator=(const CResourceCallback&) = delete;

    int GetState() override { return m_state; }
    double GetFactor() override { return 1.0; }
    int Reserved() override { return 0; }
    // The owner is gone: later deliveries are dropped.
    virtual void ClearOwner() = 0;

protected:
    ICore* m_core;   // borrowed
    int m_state;
};

// Delivers meshes to a mesh node's SetMesh.
class CMeshResourceCallback final : public CResourceCallback {
public:
    CMeshResourceCallback(ICore* core, IMeshNode* owner) : CResourceCallback(core, 3), m_owner(owner) {}

    // The centre and largest extent of the owner's world box.
    bool GetLocation(Vector3& center, float& size) override;
    IUnknow* GetOwner() override;
    // A delivery that is no mesh hands null to the node.
    int OnLoad(IUnknow* data) override;
    int OnUnload() override;
    void ClearOwner() override { m_owner = nullptr; }

private:
    IMeshNode* m_owner;  // borrowed
};

// Delivers skins to a mesh node's SetSkin.
class CSkinResourceCallback final : public CResourceCallback {
public:
    CSkinResourceCallback(ICore* core, IMeshNode* owner) : CResourceCallback(core, 3), m_owner(owner) {}

    // The owner's origin in the world, and a size of 50 (a character).
    bool GetLocation(Vector3& center, float& size) override;
    IUnknow* GetOwner() override;
    // A delivery that is no skin hands null to the node.
    int OnLoad(IUnknow* data) override;
    int OnUnload() override;
    void ClearOwner() override { m_owner = nullptr; }

private:
    IMeshNode* m_owner;  // borrowed
};

}  // namespace Vexa
