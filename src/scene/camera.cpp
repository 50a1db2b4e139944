/*
 * Implements Camera2 from eye, target and up. A right/up/back basis gives the view and model
 * matrices, each wrapped as m_matrices[0] · basis · m_matrices[1], and the stored parameters give
 * the projection. Moves shift eye and target together, and Rotate turns target and up about an
 * axis taken from them. Save and Load carry a 61-byte record.
 */
#include "scene/camera.h"

#include <cmath>
#include <cstring>

#include "vexa/class_ids.h"
#include "vexa/file.h"

namespace Vexa {

namespace {

// π/180 as the float the engine has always used.
constexpr float kDegreesToRadians = 0.017453292f;

// The rotation of v by angle radians about the unit axis k, right-handed
// (Rodrigues' formula), in double.
Vector3 Rotated(const Vector3& v, const Vector3& k, double angle) {
    // v·cos + (k × v)·sin + k·(k·v)·(1 − cos). Example: v (0,0,−1), k (0,1,0), 90°: k × v =
    // (−1,0,0), k·v = 0, giving (−1,0,0).
    const double c = std::cos(angle), s = std::sin(angle);
    const double kx = k.x, ky = k.y, kz = k.z, vx = v.x, vy = v.y, vz = v.z;
    const double kv = kx * vx + ky * vy + kz * vz;
    const double cx = ky * vz - kz * vy, cy = kz * vx - kx * vz, cz = kx * vy - ky * vx;
    return Vector3(float(vx * c + cx * s + kx * kv * (1.0 - c)), float(vy * c + cy * s + ky * kv * (1.0 - c)),
                   float(vz * c + cz * s + kz * kv * (1.0 - c)));
}

// −(a·b) summed in double and rounded to float once; it gives the view matrix's translation terms,
// e.g. back (0,0,1), eye (0,0,5) gives −5.
float NegDot(const Vector3& a, const Vector3& b) {
    return float(-(double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z));
}

// Clears only the translation column and sets _44; the bottom row's first three entries stay as
// the product left them.
void KeepRotation(MatriX4* m) {
    m->_14 = m->_24 = m->_34 = 0.0f;
    m->_44 = 1.0f;
}

}  // namespace

Camera2::Camera2() {
    const Vector3 eye(0.0f, 0.0f, 0.0f), view(0.0f, 0.0f, -1.0f), up(0.0f, 1.0f, 0.0f);
    m_viewDirection = Vector3(0.0f, 0.0f, -1.0f);
    Camera2::Create(&eye, &view, &up);
    m_far = 2000.0f;
    m_width = 2.0f;
    m_height = 2.0f;
    m_perspective = true;
    m_near = 1.0f;
    m_fov = 90.0f;
    m_aspect = 1.0f;
}

int Camera2::ClassID() { return ClassId::Camera; }

IDataSL* Camera2::Copy() { return nullptr; }

const char* Camera2::Name() { return "camera3"; }

void Camera2::SetLoadFlags(short /*mask*/) {}

// Each write is attempted even after an earlier one fails, since ok is tested last; any failure
// makes the result false.
bool Camera2::Save(IFile* file) {
    if (file == nullptr) return false;
    bool ok = file->Write(&m_eye, sizeof m_eye) == int(sizeof m_eye);
    ok = file->Write(&m_view, sizeof m_view) == int(sizeof m_view) && ok;
    ok = file->Write(&m_up, sizeof m_up) == int(sizeof m_up) && ok;
    ok = file->WriteByte(m_perspective ? 1 : 0) == 1 && ok;
    // Three Vector3s (36 bytes), one byte and six floats (24) make the 61 of kRecordSize.
    for (float value : {m_fov, m_aspect, m_far, m_near, m_width, m_height}) ok = file->WriteFloat(value) == 4 && ok;
    return ok;
}

bool Camera2::Load(IFile* file) {
    if (file == nullptr) return false;
    // The whole record first: a short file must not leave half a camera.
    // Read is the primitive ReadByte and ReadFloat go through, so the bytes
    // decode exactly as those would.
    unsigned char record[kRecordSize];
    if (file->Read(record, kRecordSize) != kRecordSize) return false;
    const unsigned char* p = record;
    auto take = [&p](void* to, std::size_t size) {
        std::memcpy(to, p, size);
        p += size;
    };
    take(&m_eye, sizeof m_eye);
    take(&m_view, sizeof m_view);
    take(&m_up, sizeof m_up);
    // Any nonzero byte reads as perspective.
    m_perspective = *p++ != 0;
    // Same order as Save: fov, aspect, far, near, width, height.
    for (float* value : {&m_fov, &m_aspect, &m_far, &m_near, &m_width, &m_height}) take(value, sizeof *value);
    return true;
}

// Resets both extra matrices to identity and refreshes the stored direction; up is kept as given.
// Null arguments change nothing.
bool Camera2::Create(const Vector3* eye, const Vector3* view, const Vector3* up) {
    if (eye == nullptr || view == nullptr || up == nullptr) return false;
    m_eye = *eye;
    m_view = *view;
    m_up = *up;
    const Vector3 direction = m_view - m_eye;
    Vec3Normalize(&m_viewDirection, &direction);
    m_matrices[0] = MatriX4();
    m_matrices[1] = MatriX4();
    return true;
}

void Camera2::Perspective(bool on) { m_perspective = on; }
void Camera2::SetAspect(float aspect) { m_aspect = aspect; }
void Camera2::SetFOV(float degrees) { m_fov = degrees; }
void Camera2::SetNear(float distance) { m_near = distance; }
void Camera2::SetFar(float distance) { m_far = distance; }
void Camera2::SetWidth(float width) { m_width = width; }
void Camera2::SetHeight(float height) { m_height = height; }

// With keepView false the target moves by the same offset, keeping the direction: eye (0,0,0),
// view (0,0,−1), new eye (5,0,0) gives view (5,0,−1). The stored direction is not refreshed either
// way.
void Camera2::SetEye(const Vector3* eye, bool keepView) {
    if (eye == nullptr) return;
    const Vector3 offset = m_view - m_eye;
    m_eye = *eye;
    if (!keepView) m_view = m_eye + offset;
}

void Camera2::SetView(const Vector3* view) {
    if (view != nullptr) m_view = *view;
}

void Camera2::SetUp(const Vector3* up) {
    if (up != nullptr) m_up = *up;
}

// The direction is stored unnormalised, so Forward(1) after SetViewVector((0,0,−2)) moves 2 units.
void Camera2::SetViewVector(const Vector3* direction) {
    if (direction == nullptr) return;
    m_viewDirection = *direction;
    m_view = m_eye + *direction;
}

// Index 0 is the matrix applied left of the basis matrix, index 1 the one applied right of it.
void Camera2::SetMatrix(const MatriX4* m, int index) {
    if (m != nullptr) m_matrices[index] = *m;
}

void Camera2::GetMatrix(MatriX4* out, int index) {
    if (out != nullptr) *out = m_matrices[index];
}

bool Camera2::IsPerspective() { return m_perspective; }
float Camera2::GetAspect() { return m_aspect; }
float Camera2::GetFOV() { return m_fov; }
float Camera2::GetNear() { return m_near; }
float Camera2::GetFar() { return m_far; }
float Camera2::GetWidth() { return m_width; }
float Camera2::GetHeight() { return m_height; }

Vector3* Camera2::GetEye(Vector3* out) {
    if (out != nullptr) *out = m_eye;
    return out;
}

Vector3* Camera2::GetView(Vector3* out) {
    if (out != nullptr) *out = m_view;
    return out;
}

Vector3* Camera2::GetUp(Vector3* out) {
    if (out != nullptr) *out = m_up;
    return out;
}

// Computed from eye and target, not from the stored direction.
Vector3* Camera2::GetViewVector(Vector3* out) {
    if (out == nullptr) return out;
    const Vector3 direction = m_view - m_eye;
    Vec3Normalize(out, &direction);
    return out;
}

// With up (0,1,0) and back (0,0,1), up × back is (1,0,0).
Vector3* Camera2::GetRightward(Vector3* out) {
    if (out == nullptr) return out;
    Vector3 back;
    const Vector3 backward = m_eye - m_view;
    Vec3Normalize(&back, &backward);
    const Vector3 right = Cross(m_up, back);
    Vec3Normalize(out, &right);
    return out;
}

// Moves eye and target by direction · distance and returns distance unchanged; null gives 0 and no
// move.
float Camera2::Offset(const Vector3* direction, float distance) {
    if (direction == nullptr) return 0.0f;
    const Vector3 step = *direction * distance;
    m_eye = m_eye + step;
    m_view = m_view + step;
    return distance;
}

// Reads the stored direction, which SetView, SetEye and Offset leave stale until Create, Rotate,
// SetViewVector or a view or model matrix getter refreshes it.
float Camera2::Forward(float distance) {
    const Vector3 direction = m_viewDirection;
    return Offset(&direction, distance);
}

float Camera2::Shift(float distance) {
    Vector3 right;
    GetRightward(&right);
    return Offset(&right, distance);
}

// Up is not normalised, so its length scales the step.
float Camera2::Updown(float distance) {
    const Vector3 up = m_up;
    return Offset(&up, distance);
}

// Axis 0 pitches target and up about right, 1 turns the target about up, and 2 rolls up about the
// view direction. The target is rebuilt from the unit direction, so it ends one unit from the eye:
// eye origin, view (0,0,−10), axis 1, 90° gives view (−1,0,0).
float Camera2::Rotate(int axis, float degrees) {
    const double angle = double(degrees) * double(kDegreesToRadians);
    Vector3 back, dir;
    const Vector3 backward = m_eye - m_view, forward = m_view - m_eye;
    Vec3Normalize(&back, &backward);
    Vec3Normalize(&dir, &forward);

    // Only the direction of the axis matters; an axis without one (eye on
    // the target, up along the view) turns nothing.
    Vector3 k;
    bool haveAxis = false;
    switch (axis) {
        case 0: {
            const Vector3 side = Cross(m_up, back);
            haveAxis = Vec3Normalize(&k, &side) != nullptr;
            if (haveAxis) {
                m_view = m_eye + Rotated(dir, k, angle);
                m_up = Rotated(m_up, k, angle);
            }
            break;
        }
        case 1:
            haveAxis = Vec3Normalize(&k, &m_up) != nullptr;
            if (haveAxis) m_view = m_eye + Rotated(dir, k, angle);
            break;
        case 2:
            haveAxis = Vec3Normalize(&k, &dir) != nullptr;
            if (haveAxis) m_up = Rotated(m_up, k, angle);
            break;
        default:
            break;
    }
    // Refreshed for every axis value, including ones that turn nothing.
    const Vector3 direction = m_view - m_eye;
    Vec3Normalize(&m_viewDirection, &direction);
    return degrees;
}

void Camera2::Basis(Vector3* right, Vector3* back) {
    const Vector3 forward = m_view - m_eye, backward = m_eye - m_view;
    Vec3Normalize(&m_viewDirection, &forward);
    *back = Vector3();
    Vec3Normalize(back, &backward);
    *right = Vector3();
    const Vector3 side = Cross(m_up, *back);
    Vec3Normalize(right, &side);
}

// Rows right, up, back with −(row·eye) translations map the eye to the origin. The up row is m_up
// as stored, so it is unit and orthogonal only if up is.
void Camera2::GetViewMatrix(MatriX4* out) {
    if (out == nullptr) return;
    Vector3 right, back;
    Basis(&right, &back);
    MatriX4 l;
    l._11 = right.x, l._12 = right.y, l._13 = right.z, l._14 = NegDot(right, m_eye);
    l._21 = m_up.x, l._22 = m_up.y, l._23 = m_up.z, l._24 = NegDot(m_up, m_eye);
    l._31 = back.x, l._32 = back.y, l._33 = back.z, l._34 = NegDot(back, m_eye);
    l._41 = l._42 = l._43 = 0.0f;
    l._44 = 1.0f;
    *out = m_matrices[0] * l * m_matrices[1];
}

void Camera2::GetViewRotation(MatriX4* out) {
    if (out == nullptr) return;
    GetViewMatrix(out);
    KeepRotation(out);
}

Vector3* Camera2::GetViewTranslation(Vector3* out) {
    if (out == nullptr) return out;
    MatriX4 view;
    GetViewMatrix(&view);
    *out = Vector3(view._14, view._24, view._34);
    return out;
}

// Columns right, up, back and eye: camera space to world, the inverse of the view basis when that
// basis is orthonormal.
void Camera2::GetModelMatrix(MatriX4* out) {
    if (out == nullptr) return;
    Vector3 right, back;
    Basis(&right, &back);
    MatriX4 c;
    c._11 = right.x, c._21 = right.y, c._31 = right.z;
    c._12 = m_up.x, c._22 = m_up.y, c._32 = m_up.z;
    c._13 = back.x, c._23 = back.y, c._33 = back.z;
    c._14 = m_eye.x, c._24 = m_eye.y, c._34 = m_eye.z;
    c._41 = c._42 = c._43 = 0.0f;
    c._44 = 1.0f;
    *out = m_matrices[0] * c * m_matrices[1];
}

void Camera2::GetModelRotation(MatriX4* out) {
    if (out == nullptr) return;
    GetModelMatrix(out);
    KeepRotation(out);
}

Vector3* Camera2::GetPosition(Vector3* out) { return GetEye(out); }

// Starts from all zeros; only the entries set below are nonzero.
void Camera2::GetProjectionMatrix(MatriX4* out) {
    if (out == nullptr) return;
    *out = MatriX4(Vector4(), Vector4(), Vector4(), Vector4());
    const double n = m_near, f = m_far;
    // fov is vertical: fov 90, aspect 1, near 1, far 2000 give _11 = _22 = 1, _33 ≈ −1.001, _34 ≈
    // −2.001, so z = −near maps to −1.
    if (m_perspective) {
        // The frustum matrix for left -r, right r, bottom -e, top e given at
        // the near distance, with e = tan(fov/2) and r = e·aspect: the near
        // distance scales both terms.
        const double e = std::tan(double(m_fov) * 0.5 * double(kDegreesToRadians));
        const double r = e * m_aspect;
        out->_11 = float(2.0 * n / (2.0 * r));
        out->_22 = float(2.0 * n / (2.0 * e));
        out->_33 = float(-(f + n) / (f - n));
        out->_43 = -1.0f;
        out->_34 = float(-2.0 * f * n / (f - n));
        out->_44 = 0.0f;
    } else {
        out->_11 = float(2.0 / m_width);
        out->_22 = float(2.0 / m_height);
        out->_33 = float(-2.0 / (f - n));
        out->_34 = float(-(n + f) / (f - n));
        out->_44 = 1.0f;
    }
}

}  // namespace Vexa
