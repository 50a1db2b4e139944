#pragma once
// Camera2: the engine's camera. Eye, target and up as given (up is never
// normalised), a stored view direction that only some operations refresh and
// only Forward reads, projection parameters, and two extra matrices folded
// around the view and model matrices. Counted: the core owns its default
// camera, camera nodes own theirs, scripts own the ones they construct.

#include "vexa/camera.h"
#include "vexa/counted.h"

namespace Vexa {

class Camera2 : public Counted<ICamera> {
public:
    // Looks from the origin down -z with +y up: 90 degrees of vertical field
    // of view, aspect 1, near 1, far 2000, orthographic size 2 x 2,
    // perspective.
    Camera2();

    int ClassID() override;
    // Cameras are not copied through the interface: null.
    IDataSL* Copy() override;
    // "camera3".
    const char* Name() override;
    // Cameras have no load options.
    void SetLoadFlags(short mask) override;
    // Eye, view, up, the perspective byte, then fov, aspect, far, near,
    // width, height: 61 bytes. False when the file is null or refuses a
    // write.
    bool Save(IFile* file) override;
    // Reads the 61 bytes back. A null or short file gives false and leaves
    // the camera unchanged. The extra matrices and the stored view direction
    // are not part of the record.
    bool Load(IFile* file) override;

    bool Create(const Vector3* eye, const Vector3* view, const Vector3* up) override;
    void Perspective(bool on) override;
    void SetAspect(float aspect) override;
    void SetFOV(float degrees) override;
    void SetNear(float distance) override;
    void SetFar(float distance) override;
    void SetWidth(float width) override;
    void SetHeight(float height) override;
    void SetEye(const Vector3* eye, bool keepView) override;
    void SetView(const Vector3* view) override;
    void SetUp(const Vector3* up) override;
    void SetViewVector(const Vector3* direction) override;
    void SetMatrix(const MatriX4* m, int index) override;
    void GetMatrix(MatriX4* out, int index) override;
    bool IsPerspective() override;
    float GetAspect() override;
    float GetFOV() override;
    float GetNear() override;
    float GetFar() override;
    float GetWidth() override;
    float GetHeight() override;
    Vector3* GetEye(Vector3* out) override;
    Vector3* GetView(Vector3* out) override;
    Vector3* GetUp(Vector3* out) override;
    Vector3* GetViewVector(Vector3* out) override;
    Vector3* GetRightward(Vector3* out) override;
    float Offset(const Vector3* direction, float distance) override;
    float Forward(float distance) override;
    float Shift(float distance) override;
    float Updown(float distance) override;
    float Rotate(int axis, float degrees) override;
    void GetViewMatrix(MatriX4* out) override;
    void GetViewRotation(MatriX4* out) override;
    Vector3* GetViewTranslation(Vector3* out) override;
    void GetModelMatrix(MatriX4* out) override;
    void GetModelRotation(MatriX4* out) override;
    Vector3* GetPosition(Vector3* out) override;
    void GetProjectionMatrix(MatriX4* out) override;

    // Size of the saved record.
    static constexpr int kRecordSize = 61;

private:
    // Refreshes the stored view direction and returns the camera's basis:
    // right = unit(up × back), back = unit(eye - view) (each left zero when
    // it has no direction).
    void Basis(Vector3* right, Vector3* back);

    // The record in its documented field order.
    Vector3 m_eye;
    Vector3 m_view;
    Vector3 m_up;
    Vector3 m_viewDirection;
    float m_fov = 90.0f;
    float m_aspect = 1.0f;
    float m_far = 2000.0f;
    float m_near = 1.0f;
    float m_width = 2.0f;
    float m_height = 2.0f;
    bool m_perspective = true;
    MatriX4 m_matrices[2];
};

}  // namespace Vexa
