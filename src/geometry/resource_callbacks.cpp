/*
 * Holds the location and teardown logic shared by the resource callbacks. Boxed nodes report their
 * world box, while skins and animation mixes report the owner's origin. Dropping a callback cuts
 * it from its owner before it leaves the manager. The one-shot animation callback mixes the
 * delivered clip into the skeleton and then ends itself.
 */
#include "geometry/resource_callbacks.h"

#include <algorithm>

#include "vexa/aabb.h"
#include "vexa/callbacks.h"
#include "vexa/resource_manager.h"

namespace Vexa {

bool WorldBoxLocation(IGeometryNode* node, Vector3& center, float& size) {
    IAABB* box = node != nullptr ? node->GetWorldAABB() : nullptr;
    if (box == nullptr) return false;
    // The midpoint of the transformed corners, and the largest side: a box 4 wide, 2 high and 6
    // deep gives size 6.
    center = (box->GetMinAfterTM() + box->GetMaxAfterTM()) * 0.5f;
    size = std::max({box->GetWidth(), box->GetHeight(), box->GetDepth()});
    return true;
}

namespace {

// The node's origin in the world, and the size given; false without a node.
bool OriginLocation(INode3D* node, float extent, Vector3& center, float& size) {
    if (node == nullptr) return false;
    center = TransformCoord(Vector3(0, 0, 0), node->GetObjectTM());
    size = extent;
    return true;
}

}  // namespace

void DropResourceCallback(ICore* core, CResourceCallback*& callback) {
    if (callback == nullptr) return;
    // The owner is forgotten first, so a delivery that arrives before the detach reaches nobody.
    callback->ClearOwner();
    if (IResourceManager* manager = core != nullptr ? core->GetResourceManager() : nullptr) manager->Detach(callback);
    SafeRelease(callback);
}

CResourceCallback::~CResourceCallback() {
    if (IResourceManager* manager = m_core != nullptr ? m_core->GetResourceManager() : nullptr) manager->Detach(this);
}

bool CSkinResourceCallback::GetLocation(Vector3& center, float& size) {
    return OriginLocation(m_owner, 50.0f, center, size);
}

int CWaterResourceCallback::OnLoad(IUnknow* data) {
    CBoxLocatedCallback::OnLoad(data);
    // The base has already handed the surface to the node, so UpdateTM places the new surface.
    if (m_owner != nullptr) m_owner->UpdateTM(nullptr);
    return 0;
}

CAnimationResourceMixCallback::CAnimationResourceMixCallback(ICore* core, ISkeletonNode* owner,
                                                             const RuntimeAnimationDesc* desc)
    : CResourceCallback(core, 3 | CallbackState::OneShot), m_owner(owner) {
    if (desc != nullptr) m_desc = *desc;
    // The copy takes its own reference, which OnLoad or the destructor gives back.
    if (m_desc.pCallback != nullptr) m_desc.pCallback->AddRef();
}

CAnimationResourceMixCallback::~CAnimationResourceMixCallback() { SafeRelease(m_desc.pCallback); }

bool CAnimationResourceMixCallback::GetLocation(Vector3& center, float& size) {
    return OriginLocation(m_owner, 0.0f, center, size);
}

int CAnimationResourceMixCallback::OnLoad(IUnknow* data) {
    auto* animation = dynamic_cast<IBoneAnimation*>(data);
    BoneAnimationList* list = m_owner != nullptr ? m_owner->GetAnimation() : nullptr;
    int mixed = 0;
    if (animation != nullptr && list != nullptr) {
        animation->AddRef();
        // The AddRef above is the list's reference; m_animation borrows the same clip.
        list->push_back(animation);
        m_animation = animation;
        m_owner->MixAnimation(animation, &m_desc);
        mixed = 1;
    }
    SafeRelease(m_desc.pCallback);
    m_state |= CallbackState::Delivered;
    // Release may delete this object, so the state bit is set before it and nothing is touched
    // after.
    Release();  // one-shot: this delivery ends the callback
    return mixed;
}

int CAnimationResourceMixCallback::OnUnload() {
    m_state &= ~CallbackState::Delivered;
    return 0;
}

}  // namespace Vexa
