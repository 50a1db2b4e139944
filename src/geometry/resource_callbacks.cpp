#include "geometry/resource_callbacks.h"

#include <algorithm>

#include "vexa/aabb.h"
#include "vexa/mesh.h"
#include "vexa/mesh_node.h"
#include "vexa/resource_manager.h"
#include "vexa/skin.h"

namespace Vexa {

CResourceCallback::~CResourceCallback() {
    if (IResourceManager* manager = m_core != nullptr ? m_core->GetResourceManager() : nullptr) manager->Detach(this);
}

bool CMeshResourceCallback::GetLocation(Vector3& center, float& size) {
    IAABB* box = m_owner != nullptr ? m_owner->GetWorldAABB() : nullptr;
    if (box == nullptr) return false;
    center = (box->GetMinAfterTM() + box->GetMaxAfterTM()) * 0.5f;
    size = std::max({box->GetWidth(), box->GetHeight(), box->GetDepth()});
    return true;
}

IUnknow* CMeshResourceCallback::GetOwner() { return m_owner; }

int CMeshResourceCallback::OnLoad(IUnknow* data) {
    m_state |= CallbackState::Delivered;
    if (m_owner != nullptr) m_owner->SetMesh(dynamic_cast<IMesh*>(data));
    return 0;
}

int CMeshResourceCallback::OnUnload() {
    m_state &= ~CallbackState::Delivered;
    if (m_owner != nullptr) m_owner->SetMesh(nullptr);
    return 0;
}

bool CSkinResourceCallback::GetLocation(Vector3& center, float& size) {
    if (m_owner == nullptr) return false;
    center = TransformCoord(Vector3(0, 0, 0), m_owner->GetObjectTM());
    size = 50.0f;
    return true;
}

IUnknow* CSkinResourceCallback::GetOwner() { return m_owner; }

int CSkinResourceCallback::OnLoad(IUnknow* data) {
    m_state |= CallbackState::Delivered;
    if (m_owner != nullptr) m_owner->SetSkin(dynamic_cast<ISkin2*>(data));
    return 0;
}

int CSkinResourceCallback::OnUnload() {
    m_state &= ~CallbackState::Delivered;
    if (m_owner != nullptr) m_owner->SetSkin(nullptr);
    return 0;
}

}  // namespace Vexa
