#include "geometry/resource_callbacks.h"

#include <algorithm>

#include "vexa/aabb.h"
#include "vexa/resource_manager.h"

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

bool CSkinResourceCallback::GetLocation(Vector3& center, float& size) {
    if (m_owner == nullptr) return false;
    center = TransformCoord(Vector3(0, 0, 0), m_owner->GetObjectTM());
    size = 50.0f;
    return true;
}

}  // namespace Vexa
