/*
 * Wraps a stored light for the device. The owning node sets its world transform each frame and its
 * scissor rectangle. BuildDesc turns the stored record and that transform into the device's light
 * description, which is kept in a member and rebuilt on each call.
 */
#include "effects/runtime_light.h"

#include "vexa/class_ids.h"

namespace Vexa {

namespace {

// The share of a light's reach and attenuation start the device is given.
constexpr float kAttenuationScale = 0.916f;

// Maps the stored kind to the device's numbering; an unknown kind gives -1, which makes BuildDesc
// return null.
int DeviceKind(int kind) {
    switch (kind) {
    case LLight::kOmni: return 1;
    case LLight::kDirectional: return 0;
    case LLight::kSpot: return 2;
    default: return -1;
    }
}

}  // namespace

CRuntimeLight::CRuntimeLight(ILight* light) : m_light(light) {
    if (m_light != nullptr) m_light->AddRef();
}

CRuntimeLight::~CRuntimeLight() { SafeRelease(m_light); }

int CRuntimeLight::ClassID() { return ClassId::RuntimeLight; }

// A light without a record reads as a default record, so the getters below need no null check.
const LLight& CRuntimeLight::Record() {
    static const LLight kNone;
    const LLight* record = m_light != nullptr ? m_light->Handle() : nullptr;
    return record != nullptr ? *record : kNone;
}

void CRuntimeLight::GetPosition(Vector3* out) {
    if (out != nullptr) *out = Vector3(m_world._14, m_world._24, m_world._34);
}

void CRuntimeLight::GetDirection(Vector3* out) {
    if (out != nullptr) *out = Vector3(m_world._13, m_world._23, m_world._33);
}

bool CRuntimeLight::GetAttenuation(Vector2* out) {
    const LLight& r = Record();
    // Example: range.z 10 and range.y 20 give 9.16 and 18.32.
    if (out != nullptr) *out = Vector2(r.range.z * kAttenuationScale, r.range.y * kAttenuationScale);
    return true;
}

void CRuntimeLight::GetTM(MatriX4* out) {
    if (out != nullptr) *out = m_world;
}

void CRuntimeLight::SetTM(const MatriX4* m) {
    if (m != nullptr) m_world = *m;
}

bool CRuntimeLight::GetScissor(Vector4* out) {
    if (!m_scissorInUse) return false;
    if (out != nullptr) *out = Vector4(m_desc.scissor[0], m_desc.scissor[1], m_desc.scissor[2], m_desc.scissor[3]);
    return true;
}

void CRuntimeLight::SetScissor(const Vector4* rect) {
    if (rect == nullptr) return;
    m_desc.scissor[0] = rect->x;
    m_desc.scissor[1] = rect->y;
    m_desc.scissor[2] = rect->z;
    m_desc.scissor[3] = rect->w;
    // A zero width or height marks the rectangle invalid; GetScissor answers from m_scissorInUse,
    // not from this flag.
    m_desc.scissorValid = rect->z * rect->w != 0.0f ? 1 : 0;
}

DeviceLight* CRuntimeLight::BuildDesc() {
    const LLight& r = Record();
    Vector2 attenuation;
    GetAttenuation(&attenuation);
    m_desc.attenuation[0] = attenuation.x;
    m_desc.attenuation[1] = attenuation.y;
    m_desc.ambient = r.ambient;
    m_desc.diffuse = r.diffuse;
    m_desc.specular = r.specular;
    GetDirection(&m_desc.spotDirection);
    // A directional light puts its direction in the position slot with w 0; other kinds put their
    // position there with w 1.
    if (r.kind == LLight::kDirectional) {
        GetDirection(&m_desc.position);
        m_desc.w = 0.0f;
    } else {
        GetPosition(&m_desc.position);
        m_desc.w = 1.0f;
    }
    m_desc.spotExponent = r.spotExponent;
    m_desc.spotCutoff = r.spotCutoff;
    const int kind = DeviceKind(r.kind);
    // The description is filled before this check, so an unknown kind leaves it updated but
    // returns null.
    if (kind < 0) return nullptr;
    m_desc.kind = kind;
    return &m_desc;
}

}  // namespace Vexa
