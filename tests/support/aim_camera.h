#pragma once
// The camera the tests, the soak program and the benchmarks draw 640x480
// frames with: perspective, 45 degrees high, seeing from 1 to 100.

#include "vexa/camera.h"
#include "vexa/math/vector3.h"

namespace Vexa::TestKit {

inline void AimCamera(ICamera* camera, const Vector3& eye, const Vector3& target, const Vector3& up = Vector3(0, 1, 0)) {
    camera->Create(&eye, &target, &up);
    camera->Perspective(true);
    camera->SetFOV(45.0f);
    camera->SetAspect(640.0f / 480.0f);
    camera->SetNear(1.0f);
    camera->SetFar(100.0f);
}

}  // namespace Vexa::TestKit
