#include "effects/fog_node.h"

#include "effects/fog.h"
#include "scene/bounds/aabb.h"
#include "scene/node_base_impl.h"
#include "vexa/class_ids.h"

namespace Vexa {

template class CNodeBase<IFogNode>;

CFogNode::CFogNode(ICore* core) : CNodeBase<IFogNode>(core), m_fog(new CFog()) {}

CFogNode::~CFogNode() { SafeRelease(m_fog); }

int CFogNode::ClassID() { return ClassId::FogNode; }

INode3D* CFogNode::NewNode() { return new CFogNode(m_core); }

void CFogNode::SetFog(IFog* fog) {
    // A fog node always has a fog.
    if (fog == nullptr) return;
    AssignRef(m_fog, fog);
}

bool CFogNode::GetAABB(CAABB* out, int flags) {
    if (out == nullptr) return false;
    if ((flags & 2) != 0) return CNodeBase<IFogNode>::GetAABB(out, flags);
    const Vector3 min(-0.5f, -0.5f, 0.0f), max(0.5f, 0.5f, 1.0f);
    const MatriX4 tm = BoxTM(flags);
    return out->Set(&min, &max, &tm);
}

bool CFogNode::Cull(int stamp) {
    CNodeBase<IFogNode>::Cull(stamp);
    if (!IsVisible()) return true;
    // The root is looked up every frame: a node moved to another tree must
    // not reach the root it had before.
    if (auto* environment = dynamic_cast<IEnvironmentNode*>(GetRoot())) environment->AddFog(m_fog);
    return true;
}

bool CFogNode::SaveClassData(IFile* file) { return m_fog->Save(file); }

bool CFogNode::LoadClassData(IFile* file) {
    auto* fog = new CFog();
    const bool loaded = fog->Load(file);
    if (loaded) {
        SetFog(fog);
        fog->Handle()->name = Name();
    }
    fog->Release();
    return loaded;
}

}  // namespace Vexa
