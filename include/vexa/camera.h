#pragma once
// The engine's viewpoint: eye, target and up vector, perspective or
// orthographic projection parameters, and the view, model and projection
// matrices derived from them. The core owns the current camera; camera nodes
// own theirs. Angles are in degrees.
//
// Sibling modules call these operations through the virtual table: their
// order is part of the binary contract and must not change. Pointer
// arguments follow the engine's C-style signatures; implementations ignore
// null.

#include "vexa/data_sl.h"
#include "vexa/node.h"
#include "vexa/math/matrix4.h"
#include "vexa/math/vector3.h"

namespace Vexa {

class VEXA_INTERFACE ICamera : public IDataSL {
public:
    // Stores eye, target and up; the stored view direction becomes
    // unit(view - eye) and both extra matrices the identity.
    virtual bool Create(const Vector3* eye, const Vector3* view, const Vector3* up) = 0;
    virtual void Perspective(bool on) = 0;
    virtual void SetAspect(float aspect) = 0;
    virtual void SetFOV(float degrees) = 0;
    virtual void SetNear(float distance) = 0;
    virtual void SetFar(float distance) = 0;
    virtual void SetWidth(float width) = 0;
    virtual void SetHeight(float height) = 0;
    // keepView true turns the camera toward the old target; false moves the
    // target along, so the camera does not turn.
    virtual void SetEye(const Vector3* eye, bool keepView) = 0;
    virtual void SetView(const Vector3* view) = 0;
    // Stored unchanged: neither normalised nor made perpendicular.
    virtual void SetUp(const Vector3* up) = 0;
    // Stored view direction = direction (unnormalised); view = eye + direction.
    virtual void SetViewVector(const Vector3* direction) = 0;
    // Extra matrices folded into the view and model matrices: out =
    // M0 · L · M1. No range check: index 0 or 1.
    virtual void SetMatrix(const MatriX4* m, int index) = 0;
    virtual void GetMatrix(MatriX4* out, int index) = 0;
    virtual bool IsPerspective() = 0;
    virtual float GetAspect() = 0;
    virtual float GetFOV() = 0;
    virtual float GetNear() = 0;
    virtual float GetFar() = 0;
    virtual float GetWidth() = 0;
    virtual float GetHeight() = 0;
    // The vector getters write into out and hand out back.
    virtual Vector3* GetEye(Vector3* out) = 0;
    virtual Vector3* GetView(Vector3* out) = 0;
    virtual Vector3* GetUp(Vector3* out) = 0;
    // unit(view - eye), computed afresh; out untouched when eye equals view.
    virtual Vector3* GetViewVector(Vector3* out) = 0;
    // unit(up × unit(eye - view)).
    virtual Vector3* GetRightward(Vector3* out) = 0;
    // Movement: each moves eye and target together and returns distance.
    virtual float Offset(const Vector3* direction, float distance) = 0;
    // Along the stored view direction.
    virtual float Forward(float distance) = 0;
    // Along the rightward vector.
    virtual float Shift(float distance) = 0;
    // Along the stored up vector.
    virtual float Updown(float distance) = 0;
    // axis 0 pitch, 1 yaw, 2 roll, others nothing; returns degrees.
    virtual float Rotate(int axis, float degrees) = 0;
    // World to view.
    virtual void GetViewMatrix(MatriX4* out) = 0;
    virtual void GetViewRotation(MatriX4* out) = 0;
    virtual Vector3* GetViewTranslation(Vector3* out) = 0;
    // View to world: the camera's own placement.
    virtual void GetModelMatrix(MatriX4* out) = 0;
    virtual void GetModelRotation(MatriX4* out) = 0;
    // The eye, as GetEye.
    virtual Vector3* GetPosition(Vector3* out) = 0;
    // Clip space -w <= x, y, z <= w.
    virtual void GetProjectionMatrix(MatriX4* out) = 0;
};

// A scene node that owns a camera and keeps it aimed along the node's
// transform (down the node's -z axis, +y up).
class VEXA_INTERFACE ICameraNode : public INode3D {
public:
    // The owned camera (borrowed).
    virtual ICamera* GetCamera() = 0;
};

}  // namespace Vexa
