#pragma once
// The callbacks through which the resource manager hands loaded data to the
// node that asked for it. Each keeps the core and a plain pointer to its
// owner node, which clears it (ClearOwner) before the node ends; a callback
// detaches itself from the core's resource manager when it ends.

#include "vexa/core.h"
#include "vexa/mesh.h"
#include "vexa/mesh_node.h"
#include "vexa/skin.h"
#include "vexa/counted.h"
#include "vexa/resource.h"

namespace Vexa {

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

// Hands each delivery to the owner's Set operation, converted to Data: a
// delivery of another type hands null, and an unload hands null too.
template <class Owner, class Data, void (Owner::*Set)(Data*)>
class CDeliveringCallback : public CResourceCallback {
public:
    CDeliveringCallback(ICore* core, Owner* owner, int state) : CResourceCallback(core, state), m_owner(owner) {}

    IUnknow* GetOwner() override { return m_owner; }
    int OnLoad(IUnknow* data) override {
        m_state |= CallbackState::Delivered;
        if (m_owner != nullptr) (m_owner->*Set)(dynamic_cast<Data*>(data));
        return 0;
    }
    int OnUnload() override {
        m_state &= ~CallbackState::Delivered;
        if (m_owner != nullptr) (m_owner->*Set)(nullptr);
        return 0;
    }
    void ClearOwner() override { m_owner = nullptr; }

protected:
    Owner* m_owner;  // borrowed
};

// Delivers meshes to a mesh node's SetMesh.
class CMeshResourceCallback final : public CDeliveringCallback<IMeshNode, IMesh, &IMeshNode::SetMesh> {
public:
    CMeshResourceCallback(ICore* core, IMeshNode* owner) : CDeliveringCallback(core, owner, 3) {}
    // The centre and largest extent of the owner's world box.
    bool GetLocation(Vector3& center, float& size) override;
};

// Delivers skins to a mesh node's SetSkin.
class CSkinResourceCallback final : public CDeliveringCallback<IMeshNode, ISkin2, &IMeshNode::SetSkin> {
public:
    CSkinResourceCallback(ICore* core, IMeshNode* owner) : CDeliveringCallback(core, owner, 3) {}
    // The owner's origin in the world, and a size of 50 (a character).
    bool GetLocation(Vector3& center, float& size) override;
};

}  // namespace Vexa
