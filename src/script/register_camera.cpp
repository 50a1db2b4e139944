// Script classes of the camera: ICamera with placement, projection and
// movement, and Camera (Camera2), which scripts construct and own.
//
// Vector and matrix arguments are objects the script passes in and the
// operation reads or fills; they are bound as references so that nil where
// a value is needed raises a script error instead of being ignored.

#include <luabind/luabind.hpp>

#include "scene/camera.h"
#include "script/registration.h"
#include "script/script_held.h"

namespace Vexa::Script {

namespace {

void SetEye(ICamera& camera, const Vector3& eye, bool keepView) { camera.SetEye(&eye, keepView); }
void SetView(ICamera& camera, const Vector3& view) { camera.SetView(&view); }
void SetUp(ICamera& camera, const Vector3& up) { camera.SetUp(&up); }
void GetEye(ICamera& camera, Vector3& out) { camera.GetEye(&out); }
void GetView(ICamera& camera, Vector3& out) { camera.GetView(&out); }
void GetUp(ICamera& camera, Vector3& out) { camera.GetUp(&out); }
void GetRightward(ICamera& camera, Vector3& out) { camera.GetRightward(&out); }
void GetViewVector(ICamera& camera, Vector3& out) { camera.GetViewVector(&out); }
float Offset(ICamera& camera, const Vector3& direction, float distance) {
    return camera.Offset(&direction, distance);
}
void GetViewMatrix(ICamera& camera, MatriX4& out) { camera.GetViewMatrix(&out); }
void GetModelMatrix(ICamera& camera, MatriX4& out) { camera.GetModelMatrix(&out); }

bool Create(Camera2& camera, const Vector3& eye, const Vector3& view, const Vector3& up) {
    return camera.Create(&eye, &view, &up);
}

}  // namespace

luabind::scope RegisterCamera() {
    using namespace luabind;
    return class_<ICamera, IUnknow>("ICamera")
               .def("SetEye", &SetEye)
               .def("SetView", &SetView)
               .def("SetUp", &SetUp)
               .def("Perspective", &ICamera::Perspective)
               .def("SetAspect", &ICamera::SetAspect)
               .def("SetFOV", &ICamera::SetFOV)
               .def("SetNear", &ICamera::SetNear)
               .def("SetFar", &ICamera::SetFar)
               .def("SetWidth", &ICamera::SetWidth)
               .def("SetHeight", &ICamera::SetHeight)
               .def("GetEye", &GetEye)
               .def("GetView", &GetView)
               .def("GetUp", &GetUp)
               .def("GetAspect", &ICamera::GetAspect)
               .def("IsPerspective", &ICamera::IsPerspective)
               .def("GetFOV", &ICamera::GetFOV)
               .def("GetNear", &ICamera::GetNear)
               .def("GetFar", &ICamera::GetFar)
               .def("GetWidth", &ICamera::GetWidth)
               .def("GetRightward", &GetRightward)
               .def("GetViewVector", &GetViewVector)
               .def("Rotate", &ICamera::Rotate)
               .def("Updown", &ICamera::Updown)
               .def("Shift", &ICamera::Shift)
               .def("Forward", &ICamera::Forward)
               .def("Offset", &Offset)
               .def("GetViewMatrix", &GetViewMatrix)
               .def("GetModelMatrix", &GetModelMatrix),
           class_<Camera2, ICamera, ScriptHeld<Camera2>>("Camera")
               .def(constructor<>())
               .def("Create", &Create);
}

}  // namespace Vexa::Script
