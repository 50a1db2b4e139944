#pragma once
// CMxArchiveCallback: the resource callback through which a reference node
// receives the scene archive it asked for. It delivers once until unloaded;
// the node clears the owner before it ends.

#include "geometry/resource_callbacks.h"

namespace Vexa {

class CReferenceNode;

class CMxArchiveCallback final : public CResourceCallback {
public:
    CMxArchiveCallback(ICore* core, CReferenceNode* owner) : CResourceCallback(core, 2), m_owner(owner) {}

    // Archives are not placed: false.
    bool GetLocation(Vector3& center, float& size) override { return false; }
    IUnknow* GetOwner() override { return nullptr; }
    // Hands an archive to the owner's SetArchive, once: 0; 1 without owner.
    int OnLoad(IUnknow* data) override;
    int OnUnload() override;
    void ClearOwner() override { m_owner = nullptr; }

private:
    CReferenceNode* m_owner;  // borrowed
};

}  // namespace Vexa
