#pragma once
// The box of a node that shows a mesh (the mesh node, water): the node box
// is the bounds of the mesh positions, and a world box (one reference, made
// with the node) follows the object matrix whenever it changes. Visibility
// and the mesh node's world-box query read the world box.

#include "geometry/mesh.h"
#include "scene/bounds/aabb.h"
#include "scene/node_base.h"
#include "vexa/mesh.h"

namespace Vexa {

template <class Interface>
class CMeshBoxNode : public CNodeBase<Interface> {
public:
    explicit CMeshBoxNode(ICore* core) : CNodeBase<Interface>(core), m_worldBox(new CAABB()) {}
    ~CMeshBoxNode() override { SafeRelease(m_worldBox); }

    // Null volume: visible. Otherwise the world box against the volume.
    bool TestVisible(IAABB* volume) override { return volume == nullptr || volume->IntersectAABB(m_worldBox); }
    // Flag 1 with a mesh recomputes the node box from the mesh positions.
    bool GetAABB(CAABB* out, int flags) override {
        IMesh* mesh = this->GetMesh();
        if ((flags & 1) != 0 && mesh != nullptr) {
            Vector3 min, max;
            PositionBounds(mesh->Handle()->positions, &min, &max);
            this->SetBox(min, max);
            SyncWorldBox();
        }
        if (out == nullptr) return false;
        if ((flags & 2) != 0 || mesh == nullptr) return CNodeBase<Interface>::GetAABB(out, flags);
        const MatriX4 tm = this->BoxTM(flags);
        return out->Set(&this->m_boxMin, &this->m_boxMax, &tm);
    }
    void SetOffsetTM(const MatriX4* m) override {
        CNodeBase<Interface>::SetOffsetTM(m);
        SyncWorldBox();
    }
    void SetLocalTM(const MatriX4* m) override {
        CNodeBase<Interface>::SetLocalTM(m);
        SyncWorldBox();
    }
    bool UpdateTM(DC_CONTEXT* dc) override {
        CNodeBase<Interface>::UpdateTM(dc);
        SyncWorldBox();
        return true;
    }
    IAABB* GetWorldAABB() override { return m_worldBox; }

protected:
    void SyncWorldBox() { m_worldBox->Set(&this->m_boxMin, &this->m_boxMax, &this->m_slot->object); }

    CAABB* m_worldBox;  // one reference
};

}  // namespace Vexa
