/*
 * Implements the projector node. It derives a projection and a bias matrix from its object
 * transform and mode, and keeps a target mesh node with one geometry projector per geometry object
 * of that mesh. Each Cull fills those projectors with the current matrices, texture and flags and
 * queues them. In mode 1 the projection comes from a temporary camera placed beyond the unit box;
 * otherwise it is the inverse object transform. Render draws the outline of the box or frustum in
 * pass 4, and the class data stores mode, field of view, aspect and the picture's name.
 */
#include "effects/projector_node.h"

#include <cfloat>
#include <cmath>
#include <string>

#include "scene/bounds/aabb.h"
#include "scene/bounds/box_tables.h"
#include "scene/bounds/frustum.h"
#include "scene/camera.h"
#include "scene/gl_codes.h"
#include "scene/node_base_impl.h"
#include "vexa/class_ids.h"
#include "vexa/device.h"
#include "vexa/factory_manager.h"
#include "vexa/file.h"
#include "vexa/math/transform.h"
#include "vexa/mesh_node.h"
#include "vexa/render.h"

namespace Vexa {

// Instantiates the shared node base for the projector interface in this file.
template class CNodeBase<IProjectorNode>;

namespace {

constexpr int kOutlinePass = 4;
// The device's load mode of projected pictures: clamped to the edge.
constexpr int kClampedTexture = 8;

const Vector3 kUnitMin(0.0f, 0.0f, 0.0f), kUnitMax(1.0f, 1.0f, 1.0f);

// From the projection's -1..1 to texture 0..1 in x and y: scale (0.5, 0.5,
// 1), then move by (0.5, 0.5, 0).
MatriX4 ProjectorBias() { return TranslationMatrix(0.5f, 0.5f, 0.0f) * ScalingMatrix(0.5f, 0.5f, 1.0f); }

}  // namespace

CProjectorNode::CProjectorNode(ICore* core) : CUnitBoxNode<IProjectorNode>(core) {
    // A failed query leaves the render queue null, and Cull then submits nothing.
    if (IFactoryManager* manager = core != nullptr ? core->GetFactoryManager() : nullptr) {
        IUnknow* queue = nullptr;
        if (manager->Query(&queue, ClassId::RenderQueue, nullptr) == 0) m_renderQueue = queue;
    }
}

CProjectorNode::~CProjectorNode() {
    // Leaving the tree first: the base's SetParent(null) would call ours
    // after this class is gone.
    CNodeBase<IProjectorNode>::SetParent(nullptr);
    // Releases the projectors and, only if this node holds it, the target.
    DropTarget();
    SafeRelease(m_texture);
    SafeRelease(m_renderQueue);
}

int CProjectorNode::ClassID() { return ClassId::ProjectorNode; }

INode3D* CProjectorNode::NewNode() { return new CProjectorNode(m_core); }

// Projection ------------------------------------------------------------------------------

void CProjectorNode::GetBiasMatrix(MatriX4* out) {
    if (out == nullptr) return;
    *out = m_mode == 1 ? ProjectorBias() : MatriX4();
}

void CProjectorNode::GetProjectionMatrix(MatriX4* out) {
    if (out == nullptr) return;
    const MatriX4& tm = m_slot->object;
    *out = MatriX4();
    if (m_mode != 1) {
        // Mode 0: the inverse object transform maps world space into the 0..1 unit box, whose
        // coordinates serve directly as texture coordinates, so no bias is needed.
        Inverse(out, tm);
        return;
    }
    Transform parts;
    // A frustum needs depth: without a z scale there is none.
    if (!parts.FromMatrix(&tm) || std::fabs(parts.scale.z) < FLT_MIN) return;
    const float sz = parts.scale.z;
    // The eye sits over the centre of the box's top face, one world unit beyond it: with scale.z =
    // 4 the extra 1/4 in local z becomes 1 world unit.
    const Vector3 eye = TransformCoord(Vector3(0.5f, 0.5f, 1.0f / sz + 1.0f), tm);
    Transform turn;
    turn.rotation = parts.rotation;
    const MatriX4 rotation = turn.ToMatrix();
    // Only the rotation is used for the axes, so scale does not skew them; the third column is
    // forward, the second is up, and the camera looks toward -forward.
    const Vector3 forward(rotation._13, rotation._23, rotation._33), up(rotation._12, rotation._22, rotation._32);
    const Vector3 target = eye - forward;
    float aspect = m_aspect;
    // An aspect of 0 means the viewport's height over width: 1280 by 720 gives 0.5625, and an
    // empty viewport gives 1.
    if (aspect == 0.0f) {
        int x = 0, y = 0, width = 0, height = 0;
        if (I3Device* device = GetDevice()) device->GetViewport(&x, &y, &width, &height);
        aspect = width > 0 ? float(height) / float(width) : 1.0f;
    }
    auto* camera = new Camera2();
    camera->Create(&eye, &target, &up);
    camera->Perspective(true);
    camera->SetFOV(m_fov);
    camera->SetAspect(aspect);
    // Near 1 is the world unit between the eye and the top face; far reaches the bottom face: sz =
    // 4 gives |1 + 4| = 5, and sz = -4 gives |-1 - 4| = 5.
    camera->SetNear(1.0f);
    camera->SetFar(std::fabs(sz / std::fabs(sz) + sz));
    MatriX4 view, projection;
    camera->GetViewMatrix(&view);
    camera->GetProjectionMatrix(&projection);
    camera->Release();
    *out = projection * view;
}

bool CProjectorNode::SetTexture(ITexture2D* texture) {
    AssignRef(m_texture, texture);
    if (m_texture != nullptr) {
        // Clamping to the edge stops the picture from repeating beyond the 0..1 range.
        m_texture->SetParameter(GLCode::WrapS, GLCode::ClampToEdge);
        m_texture->SetParameter(GLCode::WrapT, GLCode::ClampToEdge);
    }
    return true;
}

// Target --------------------------------------------------------------------------------

bool CProjectorNode::IsAncestor(INode3D* node) {
    for (INode3D* parent = m_parent; parent != nullptr; parent = parent->GetParent())
        if (parent == node) return true;
    return false;
}

void CProjectorNode::ReleaseProjectors() {
    for (IGeometryProjector* projector : m_projectors) projector->Release();
    m_projectors.clear();
    // The recorded geometry is cleared too, so ProjectorsMatchTarget then reports a mismatch for
    // any target that has geometry.
    m_projected.clear();
}

void CProjectorNode::DropTarget() {
    ReleaseProjectors();
    // An ancestor target was never referenced, so it is released only when held.
    if (m_targetHeld && m_target != nullptr) m_target->Release();
    m_target = nullptr;
    m_targetHeld = false;
}

void CProjectorNode::SettleTarget() {
    if (m_target == nullptr) return;
    const bool ancestor = IsAncestor(m_target);
    if (ancestor && m_targetHeld) {
        // The tree keeps it now; a reference of ours would keep both alive.
        m_targetHeld = false;
        m_target->Release();
    } else if (!ancestor && !m_targetHeld) {
        DropTarget();
    }
}

bool CProjectorNode::SetTarget(IMeshNode* node) {
    // Setting the same target again rebuilds the projectors only when the mesh's geometry changed;
    // Cull relies on this to follow the mesh.
    if (node == m_target) {
        if (!ProjectorsMatchTarget()) {
            ReleaseProjectors();
            MakeProjectors();
        }
        return true;
    }
    DropTarget();
    if (node == nullptr) return true;
    m_target = node;
    // Only a target outside the ancestors gets a reference; SettleTarget adjusts this when the
    // parent changes.
    m_targetHeld = !IsAncestor(node);
    if (m_targetHeld) node->AddRef();
    MakeProjectors();
    return true;
}

bool CProjectorNode::ProjectorsMatchTarget() {
    GeometryList* geometry = m_target != nullptr ? m_target->GetStream() : nullptr;
    // A mesh without geometry matches only when nothing was recorded.
    if (geometry == nullptr) return m_projected.empty();
    return *geometry == m_projected;
}

void CProjectorNode::MakeProjectors() {
    GeometryList* geometry = m_target != nullptr ? m_target->GetStream() : nullptr;
    IFactoryManager* manager = m_core != nullptr ? m_core->GetFactoryManager() : nullptr;
    if (geometry == nullptr) return;
    // The list is recorded even when no projector can be made, so the target then counts as
    // matched and Cull does not rebuild every frame.
    m_projected = *geometry;
    if (manager == nullptr) return;
    for (IGeometryObject* object : *geometry) {
        IUnknow* made = nullptr;
        // An object whose projector cannot be made is skipped, so there can be fewer projectors
        // than geometry objects.
        if (manager->Query(&made, ClassId::GeometryProjector, nullptr) != 0 || made == nullptr) continue;
        auto* projector = dynamic_cast<IGeometryProjector*>(made);
        if (projector == nullptr) {
            made->Release();
            continue;
        }
        projector->SetGeometry(object);
        m_projectors.push_back(projector);
    }
}

void CProjectorNode::SetParent(INode3D* parent) {
    CNodeBase<IProjectorNode>::SetParent(parent);
    // The mesh becomes the target only if the base accepted the new parent; otherwise the current
    // target is resettled against the new ancestors.
    if (auto* mesh = dynamic_cast<IMeshNode*>(parent); mesh != nullptr && m_parent == parent)
        SetTarget(mesh);
    else
        SettleTarget();
}

// Boxes and picking ---------------------------------------------------------------------

INode3D* CProjectorNode::Intersect(Vector3* outPos, Vector4* outHit, const Vector3* from, const Vector3* to,
                                   int flags, INodeFilter* filter) {
    if (outHit == nullptr || from == nullptr || to == nullptr) return nullptr;
    outHit->w = FLT_MAX;
    INode3D* best = nullptr;
    MatriX4 inverse;
    // A disabled projector cannot be picked; the ray is tested in object space against the 0..1
    // unit box, with the hit parameters in xyz and the world distance in w.
    if ((flags & 1) != 0 && !m_disabled && (filter == nullptr || filter->Accept(this)) &&
        Inverse(&inverse, m_slot->object)) {
        const Vector3 localFrom = TransformCoord(*from, inverse), localTo = TransformCoord(*to, inverse);
        const MatriX4 identity;
        CAABB unit(&kUnitMin, &kUnitMax, &identity);
        Vector3 hit, params;
        if (unit.RayCast(&hit, &params, &localFrom, &localTo)) {
            *outHit = Vector4(params.x, params.y, params.z, Length(TransformCoord(hit, m_slot->object) - *from));
            if (outPos != nullptr) *outPos = hit;
            best = this;
        }
    }
    if ((flags & 2) == 0) return best;
    return IntersectChildren(outPos, outHit, from, to, filter, best);
}

// Drawing ---------------------------------------------------------------------------------

bool CProjectorNode::Cull(int stamp) {
    CNodeBase<IProjectorNode>::Cull(stamp);
    // The queue is held as IUnknow and cast each frame.
    auto* queue = dynamic_cast<IRenderQueue*>(m_renderQueue);
    I3Device* device = GetDevice();
    if (!IsVisible() || queue == nullptr) return true;
    // The outline is drawn like the shapes' and helpers': the node goes to
    // its queue and draws in the frame's pass 4. A disabled projector casts
    // its picture without showing its volume.
    if (!m_disabled) queue->Submit(this);
    if (m_target == nullptr || m_texture == nullptr || device == nullptr) return true;
    // The target's mesh may have arrived, or changed, since it was set.
    if (!ProjectorsMatchTarget()) SetTarget(m_target);
    // When not unconditional, the projector is skipped for frames in which its world box misses
    // the target's world box.
    if (!m_unconditional) {
        CAABB box;
        GetAABB(&box, 0);
        IAABB* targetBox = m_target->GetWorldAABB();
        if (targetBox == nullptr || !box.IntersectAABB(targetBox)) return true;
    }
    MatriX4 modelView, eyeToObject, projection, bias;
    device->GetMatrix(DeviceMatrix::ModelView, &modelView);
    const MatriX4 targetTM = m_target->GetObjectTM();
    // Maps eye space back to the target's object space; when modelview times the target transform
    // has no inverse, nothing is projected this frame.
    if (!Inverse(&eyeToObject, modelView * targetTM)) return true;
    GetProjectionMatrix(&projection);
    // Object to world by the target's transform, then world to the projector's space; the bias
    // then turns that into texture coordinates.
    const MatriX4 objectToProjector = projection * targetTM;
    GetBiasMatrix(&bias);
    const Vector4 white(1.0f, 1.0f, 1.0f, 1.0f);
    for (IGeometryProjector* projector : m_projectors) {
        projector->SetEyeToObject(&eyeToObject);
        projector->SetObjectToProjector(&objectToProjector);
        projector->SetBias(&bias);
        projector->SetTexture(m_texture);
        projector->SetColor(&white);
        // Only the low 16 bits of the flags reach each geometry projector.
        projector->SetFlags(static_cast<int>(m_flags & 0xFFFFu));
        queue->AddProjector(projector);
    }
    return true;
}

bool CProjectorNode::Render(int pass) {
    // False only when disabled or invisible; every other pass returns true, drawing only in pass
    // 4.
    if (m_disabled || !IsVisible()) return false;
    I3Device* device = GetDevice();
    if (pass != kOutlinePass || device == nullptr) return true;
    if (IMaterial* plain = device->LoadMaterial("null@material")) {
        plain->MakeCurrent();
        plain->Release();
    }
    device->SetState(GLCode::Blend, 0);
    device->MatrixMode(GLCode::ModelView);
    device->PushMatrix();
    device->SetColor(1.0f, 1.0f, 0.5f, 1.0f);
    const Vector3* corners = nullptr;
    CAABB unit;
    CFrustum* frustum = nullptr;
    // Mode 1 takes the corners of a frustum built from the projection with an identity view; mode
    // 0 multiplies the box transform onto the model view and draws the unit box's corners in
    // object space.
    if (m_mode == 1) {
        MatriX4 projection;
        GetProjectionMatrix(&projection);
        const MatriX4 identity;
        frustum = new CFrustum();
        frustum->SetViewProjection(&identity, &projection);
        corners = frustum->GetCornerData();
    } else {
        device->MultMatrix(&m_slot->object);
        const MatriX4 identity;
        unit.Set(&kUnitMin, &kUnitMax, &identity);
        corners = unit.GetCornerData();
    }
    // Each face of the box tables is drawn as a quad outline through four corner indices.
    for (const auto& face : BoxTables::kFaces)
        device->DrawQuadOutline(&corners[face[0]], &corners[face[1]], &corners[face[2]], &corners[face[3]]);
    SafeRelease(frustum);
    device->PopMatrix();
    return true;
}

// Persistence -----------------------------------------------------------------------------

bool CProjectorNode::SaveClassData(IFile* file) {
    // The order mode, field of view, aspect, picture name must match LoadClassData.
    file->WriteInt32(m_mode);
    file->WriteFloat(m_fov);
    file->WriteFloat(m_aspect);
    // The picture is named relative to the scene file, so that a scene
    // moved with its pictures finds them.
    const char* name = m_texture != nullptr ? m_texture->Name() : nullptr;
    // A missing or unnamed texture writes an empty string, which loads back as no texture.
    std::string text = name != nullptr && *name != '\0' ? file->RelativePathName(name) : "";
    return file->WriteString(text) >= 0;
}

bool CProjectorNode::LoadClassData(IFile* file) {
    m_mode = file->ReadInt32();
    m_fov = file->ReadFloat();
    m_aspect = file->ReadFloat();
    const std::string name = file->ReadString();
    ITexture* loaded = nullptr;
    I3Device* device = GetDevice();
    // The stored relative name is resolved against the scene file before the device loads it.
    if (!name.empty() && device != nullptr) loaded = device->LoadTexture(file->DependencePathName(name.c_str()), kClampedTexture);
    // A picture that cannot be loaded leaves the projector without texture.
    SetTexture(dynamic_cast<ITexture2D*>(loaded));
    SafeRelease(loaded);
    // Returns true whether or not the picture loaded.
    return true;
}

}  // namespace Vexa
