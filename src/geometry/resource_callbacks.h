#pragma once
// The callbacks through which the resource manager hands loaded data to the
// node that asked for it. Each keeps the core and a plain pointer to its
// owner node, which clears it (ClearOwner) before the node ends; a callback
// detaches itself from the core's resource manager when it ends.

#include "vexa/bone_animation.h"
#include "vexa/core.h"
#include "vexa/mesh.h"
#include "vexa/mesh_node.h"
#include "vexa/scene_nodes.h"
#include "vexa/skin.h"
#include "vexa/counted.h"
#include "vexa/resource.h"
#include "vexa/terrain.h"
#include "vexa/terrain_node.h"
#include "vexa/water_node.h"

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

// Ends the owner's hold on callback: the manager may still deliver to it,
// so it forgets its owner and leaves the core's resource manager; then the
// owner's reference goes and callback is cleared.
void DropResourceCallback(ICore* core, CResourceCallback*& callback);

// The centre and largest extent of the node's world box; false without one.
bool WorldBoxLocation(IGeometryNode* node, Vector3& center, float& size);

// A delivering callback of a geometry node, located by the node's world box.
template <class Owner, class Data, void (Owner::*Set)(Data*)>
class CBoxLocatedCallback : public CDeliveringCallback<Owner, Data, Set> {
public:
    using CDeliveringCallback<Owner, Data, Set>::CDeliveringCallback;
    bool GetLocation(Vector3& center, float& size) override { return WorldBoxLocation(this->m_owner, center, size); }
};

// Delivers meshes to a mesh node's SetMesh.
class CMeshResourceCallback final : public CBoxLocatedCallback<IMeshNode, IMesh, &IMeshNode::SetMesh> {
public:
    CMeshResourceCallback(ICore* core, IMeshNode* owner) : CBoxLocatedCallback(core, owner, 3) {}
};

// Delivers skins to a mesh node's SetSkin.
class CSkinResourceCallback final : public CDeliveringCallback<IMeshNode, ISkin2, &IMeshNode::SetSkin> {
public:
    CSkinResourceCallback(ICore* core, IMeshNode* owner) : CDeliveringCallback(core, owner, 3) {}
    // The owner's origin in the world, and a size of 50 (a character).
    bool GetLocation(Vector3& center, float& size) override;
};

// Delivers terrains to a terrain node's SetTerrain.
class CTerrainResourceCallback final
    : public CBoxLocatedCallback<ITerrainNode, ITerrain, &ITerrainNode::SetTerrain> {
public:
    CTerrainResourceCallback(ICore* core, ITerrainNode* owner) : CBoxLocatedCallback(core, owner, 2) {}
};

// Delivers terrains to a water node's SetSurface; a delivered surface then
// places itself with the node's UpdateTM.
class CWaterResourceCallback final : public CBoxLocatedCallback<IWaterNode, ITerrain, &IWaterNode::SetSurface> {
public:
    CWaterResourceCallback(ICore* core, IWaterNode* owner) : CBoxLocatedCallback(core, owner, 3) {}
    int OnLoad(IUnknow* data) override;
};

// Mixes a clip into a skeleton once it has loaded: one-shot (state bits 1,
// 2 and 8). It keeps a copy of the request with its own reference to the
// request's animation callback until the mix; the delivery adds the clip to
// the skeleton's list (one reference for the list), mixes it with the kept
// request and ends the callback, which gives up the reference the manager
// handed back to it.
class CAnimationResourceMixCallback final : public CResourceCallback {
public:
    // A null desc keeps an all-zero request: every field takes its default.
    CAnimationResourceMixCallback(ICore* core, ISkeletonNode* owner, const RuntimeAnimationDesc* desc);
    // Releases the request's animation callback when no mix took it.
    ~CAnimationResourceMixCallback() override;

    IUnknow* GetOwner() override { return m_owner; }
    // The owner's origin in the world, and a size of 0.
    bool GetLocation(Vector3& center, float& size) override;
    // Answers 1 when the clip was mixed; 0 when the data is no clip or the
    // owner is gone (nothing joins the list then). Either way the callback
    // ends.
    int OnLoad(IUnknow* data) override;
    int OnUnload() override;
    void ClearOwner() override { m_owner = nullptr; }

    // The kept request.
    const RuntimeAnimationDesc& Desc() const { return m_desc; }

private:
    ISkeletonNode* m_owner;               // borrowed
    IBoneAnimation* m_animation = nullptr;  // the mixed clip, borrowed
    RuntimeAnimationDesc m_desc;          // pCallback: one reference until the mix
};

}  // namespace Vexa
