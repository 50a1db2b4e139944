/*
 * Keeps a camera aimed from its scene node's transform. UpdateTM lets the node base recompute the
 * transform, then SyncCamera turns its translation and its second and third columns into eye, up
 * and view; CopyCamera and a Load with children end the same way. The constructor keeps a render
 * queue only when the factory query returns 0.
 */
#include "scene/camera_node.h"

#include "scene/camera.h"
#include "scene/node_base_impl.h"

namespace Vexa {

// Explicit instantiation, so the CNodeBase<ICameraNode> members defined in node_base_impl.h are
// emitted in this file.
template class CNodeBase<ICameraNode>;

namespace {

// The output starts as fallback, so any component that Vec3Normalize leaves unwritten keeps the
// fallback's value.
Vector3 UnitOr(const Vector3& v, const Vector3& fallback) {
    Vector3 unit = fallback;
    Vec3Normalize(&unit, &v);
    return unit;
}

}  // namespace

CameraNode::CameraNode(ICore* core) : CNodeBase<ICameraNode>(core), m_camera(new Camera2()) {
    SetName("Camera");
    if (IFactoryManager* manager = core != nullptr ? core->GetFactoryManager() : nullptr) {
        IUnknow* queue = nullptr;
        if (manager->Query(&queue, ClassId::RenderQueue, nullptr) == 0) m_renderQueue = queue;
    }
}

CameraNode::~CameraNode() {
    SafeRelease(m_camera);
    SafeRelease(m_renderQueue);
}

int CameraNode::ClassID() { return ClassId::CameraNode; }

INode3D* CameraNode::NewNode() { return new CameraNode(m_core); }

bool CameraNode::SyncCamera() {
    const MatriX4 t = GetNodeTM();
    const Vector3 eye(t._14, t._24, t._34);
    // With an identity node transform the eye is (0,0,0), forward (0,0,-1) and up (0,1,0), so the
    // view point handed to Create is (0,0,-1).
    const Vector3 forward = UnitOr(Vector3(-t._13, -t._23, -t._33), Vector3(0, 0, -1));
    const Vector3 up = UnitOr(Vector3(t._12, t._22, t._32), Vector3(0, 1, 0));
    const Vector3 view = eye + forward;
    return m_camera->Create(&eye, &view, &up);
}

bool CameraNode::CopyCamera(ICamera* source) {
    if (source == nullptr) return false;
    MatriX4 placement;
    source->GetModelMatrix(&placement);
    // Set before SyncCamera, which reads this new node transform to aim the camera.
    SetNodeTM(&placement);
    m_camera->Perspective(source->IsPerspective());
    m_camera->SetFOV(source->GetFOV());
    m_camera->SetFar(source->GetFar());
    m_camera->SetNear(source->GetNear());
    return SyncCamera();
}

bool CameraNode::UpdateTM(DC_CONTEXT* dc) {
    CNodeBase<ICameraNode>::UpdateTM(dc);
    SyncCamera();
    return true;
}

bool CameraNode::SaveClassData(IFile* file) { return m_camera->Save(file); }

bool CameraNode::LoadClassData(IFile* file) {
    if (!m_camera->Load(file)) return false;
    // A record without a near distance would give a singular projection.
    if (m_camera->GetNear() == 0.0f) m_camera->SetNear(1.0f);
    return true;
}

bool CameraNode::Load(IFile* file) {
    const bool withChildren = (m_loadFlags & NodeLoad::Children) != 0;
    if (!CNodeBase<ICameraNode>::Load(file)) return false;
    if (withChildren) SyncCamera();
    return true;
}

}  // namespace Vexa
