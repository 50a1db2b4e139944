/*
 * Keeps a light node's stored light and its run-time copy in step. SetLight and LoadClassData
 * replace both, and SetName copies the node's name into the stored record. Each Cull moves the
 * run-time light to the node's object transform and tests the light's range sphere against the
 * current update frustum. When the record asks for a scissor, Cull also computes a screen
 * rectangle; it then hands the light to the environment root. The box and the pick test use the
 * light's reach and a cube of half size 1 in object space, while Clone, save and load copy or
 * write the stored record.
 */
#include "effects/light_node.h"

#include <cfloat>

#include "core/frustum_hooks.h"
#include "effects/light.h"
#include "scene/node_base_impl.h"
#include "vexa/class_ids.h"
#include "vexa/device.h"

namespace Vexa {

// Instantiates the shared node base for the light node interface in this file, so the base's
// member definitions are compiled here.
template class CNodeBase<ILightNode>;

CLightNode::CLightNode(ICore* core) : CNodeBase<ILightNode>(core) {}

CLightNode::~CLightNode() {
    SafeRelease(m_runtime);
    SafeRelease(m_light);
}

int CLightNode::ClassID() { return ClassId::LightNode; }

INode3D* CLightNode::NewNode() { return new CLightNode(m_core); }

// Null whenever there is no run-time light, which SetLight ensures when it is given null.
ILight* CLightNode::GetLight() { return m_runtime != nullptr ? m_runtime->GetLight() : nullptr; }

void CLightNode::SetLight(ILight* light) {
    // The new light is referenced before the old one is released, so passing the light already
    // held cannot drop its last reference in between.
    if (light != nullptr) light->AddRef();
    SafeRelease(m_light);
    m_light = light;
    // Without a light the node lights nothing: its old run-time copy goes too.
    SafeRelease(m_runtime);
    if (light == nullptr) return;
    // The run-time light takes its own reference and starts at the node's current object
    // transform; Cull refreshes that transform each frame.
    m_runtime = new CRuntimeLight(light);
    m_runtime->SetTM(&m_slot->object);
    // A loaded or cloned light ends up named after the node it is attached to.
    if (LLight* record = light->Handle()) record->name = Name();
}

void CLightNode::SetName(const char* name) {
    CNodeBase<ILightNode>::SetName(name);
    if (m_light != nullptr)
        if (LLight* record = m_light->Handle()) record->name = Name();
}

float CLightNode::Reach() {
    const LLight* record = m_light != nullptr ? m_light->Handle() : nullptr;
    const float reach = record != nullptr ? record->range.y : 0.0f;
    // Example: no record or a range.y of 0.4 gives 1, and a range.y of 25 gives 25.
    return reach >= 1.0f ? reach : 1.0f;  // also for a reach that is not a number
}

bool CLightNode::GetAABB(CAABB* out, int flags) {
    if (out == nullptr) return false;
    // Flag 2 leaves the box to the base class; otherwise the box is a cube centred on the node,
    // e.g. -25..25 on each axis for a reach of 25, placed by BoxTM(flags).
    if ((flags & 2) != 0) return CNodeBase<ILightNode>::GetAABB(out, flags);
    const float r = Reach();
    const Vector3 min(-r, -r, -r), max(r, r, r);
    const MatriX4 tm = BoxTM(flags);
    return out->Set(&min, &max, &tm);
}

bool CLightNode::TestVisible(IAABB* volume) {
    // Directional lights pass any volume, as do a missing volume or a missing light.
    if (volume == nullptr || m_light == nullptr || m_light->GetKind() == LLight::kDirectional) return true;
    // The translation column of the object transform is the light's world position; the radius is
    // range.y itself, not Reach(), so a range below 1 is tested as it is.
    Vector3 center(m_slot->object._14, m_slot->object._24, m_slot->object._34);
    const LLight* record = m_light->Handle();
    return volume->IntersectSphere(&center, record != nullptr ? record->range.y : 0.0f, 6);
}

Vector4 CLightNode::ScreenRectangle(const Vector3& center, float radius, const MatriX4& view,
                                    const MatriX4& projection) {
    // Moves the centre into view space, offsets it by the radius both ways along each view axis
    // and projects those six points.
    const Vector3 v = TransformCoord(center, view);
    float minX = FLT_MAX, minY = FLT_MAX, maxX = -FLT_MAX, maxY = -FLT_MAX;
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {-1.0f, 1.0f}) {
            Vector4 p(v.x, v.y, v.z, 1.0f);
            (&p.x)[axis] += sign * radius;
            const Vector4 clip = p * projection;
            // A point with clip w of 0 is skipped; if all six are, min stays above max and the
            // empty rectangle below is returned.
            if (clip.w == 0.0f) continue;
            // Maps -1..1 to 0..1: clip.x / clip.w = -0.2 gives 0.4, and 0.2 gives 0.6, a width of
            // 0.2.
            const float x = 0.5f * (clip.x / clip.w) + 0.5f, y = 0.5f * (clip.y / clip.w) + 0.5f;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    }
    if (minX > maxX || minY > maxY) return Vector4(0.0f, 0.0f, 0.0f, 0.0f);
    return Vector4(minX, minY, maxX - minX, maxY - minY);
}

bool CLightNode::Cull(int stamp) {
    // The base culls first whatever the light's state, and its result is not used.
    CNodeBase<ILightNode>::Cull(stamp);
    if (m_runtime == nullptr || m_light == nullptr) return true;
    // Updated before the visibility check, so the run-time light follows the node even in frames
    // in which it is not handed on.
    m_runtime->SetTM(&m_slot->object);
    // A hidden light lights nothing, whatever its kind.
    if (!IsVisible()) return true;
    const LLight* record = m_light->Handle();
    if (record == nullptr || m_light->GetKind() == LLight::kDirectional) {
        m_runtime->UseScissor(false);
    } else {
        // A ghost node, when set, is tested in place of this node; a light whose sphere misses the
        // current update frustum is not handed on this frame.
        INode3D* ghost = m_ghost != nullptr ? m_ghost : this;
        if (!ghost->TestVisible(CLightOnUpdateFrustum::Current())) return true;
        if (record->scissor != 0) {
            I3Device* device = GetDevice();
            if (device == nullptr) return true;
            MatriX4 view, projection;
            device->GetMatrix(DeviceMatrix::ModelView, &view);
            device->GetMatrix(DeviceMatrix::Projection, &projection);
            Vector3 center;
            m_runtime->GetPosition(&center);
            const Vector4 rect = ScreenRectangle(center, record->range.y, view, projection);
            // The negated test also rejects a NaN area, besides a zero or negative one.
            if (!(rect.z * rect.w > 0.0f)) return true;
            m_runtime->SetScissor(&rect);
            m_runtime->UseScissor(true);
        }
    }
    // Only an environment root collects lights; under any other root the light is prepared but not
    // added.
    if (auto* environment = dynamic_cast<IEnvironmentNode*>(GetRoot())) environment->AddLight(m_runtime);
    return true;
}

INode3D* CLightNode::Intersect(Vector3* outPos, Vector4* outHit, const Vector3* from, const Vector3* to, int flags,
                               INodeFilter* filter) {
    if (outHit == nullptr || from == nullptr || to == nullptr) return nullptr;
    outHit->w = FLT_MAX;
    INode3D* best = nullptr;
    MatriX4 inverse;
    // The ray is moved into object space, so the pick shape is the cube -1..1 there whatever the
    // light's reach; a transform without an inverse skips the node's own test.
    if ((flags & 1) != 0 && (filter == nullptr || filter->Accept(this)) && Inverse(&inverse, m_slot->object)) {
        const Vector3 localFrom = TransformCoord(*from, inverse), localTo = TransformCoord(*to, inverse);
        const Vector3 min(-1.0f, -1.0f, -1.0f), max(1.0f, 1.0f, 1.0f);
        const MatriX4 identity;
        CAABB cube(&min, &max, &identity);
        Vector3 hit, params;
        if (cube.RayCast(&hit, &params, &localFrom, &localTo)) {
            // The distance in w is measured in world space from the ray start, while outPos
            // receives the object-space hit point.
            outHit->w = Length(TransformCoord(hit, m_slot->object) - *from);
            if (outPos != nullptr) *outPos = hit;
            best = this;
        }
    }
    if ((flags & 2) == 0) return best;
    return IntersectChildren(outPos, outHit, from, to, filter, best);
}

bool CLightNode::Clone(INode3D** out) {
    if (!CNodeBase<ILightNode>::Clone(out)) return false;
    // A base that succeeds without producing a node still counts as success.
    if (out == nullptr || *out == nullptr) return true;
    auto* copy = dynamic_cast<CLightNode*>(*out);
    const LLight* record = m_light != nullptr ? m_light->Handle() : nullptr;
    if (copy != nullptr && record != nullptr) {
        // The copy gets its own CLight built from this record, so later edits to one node's light
        // do not reach the other; the reference from new is released once SetLight holds its own.
        auto* light = new CLight(*record);
        copy->SetLight(light);
        light->Release();
    }
    return true;
}

bool CLightNode::SaveClassData(IFile* file) {
    // A node without a light saves a default one, so that its record stays whole.
    if (m_light != nullptr) return m_light->Save(file);
    CLight none;
    return none.Save(file);
}

bool CLightNode::LoadClassData(IFile* file) {
    // Reading into a fresh object leaves the node's current light in place when the load fails;
    // the creation reference is released either way.
    auto* light = new CLight();
    const bool loaded = light->Load(file);
    if (loaded) SetLight(light);  // which names the light after the node
    light->Release();
    return loaded;
}

}  // namespace Vexa
