// Camera2: defaults, placement and movement, rotation about the three axes,
// the view, model and projection matrices, and the 61-byte record.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "io/file.h"
#include "scene/camera.h"
#include "support/test_support.h"
#include "vexa/math.h"

namespace Vexa {
namespace {

// Covers Camera2 on its own. The tests check the default state, the projection terms in
// perspective and orthographic mode, moving the eye and target together, rotation about three
// axes, the view and model matrices, and the 61-byte record. Eye, View and Up wrap the pointer
// getters so results compare by value. ExpectMatrix walks all 16 floats in memory order. File
// tests save into a scoped working directory, then compare the bytes with DefaultRecord or load
// them back parameter by parameter.
void ExpectVec(const Vector3& actual, const Vector3& expected, float tol = 1e-6f) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

// Copies both matrices into flat arrays so all 16 entries are compared in one loop with the same
// tolerance.
void ExpectMatrix(const MatriX4& actual, const MatriX4& expected, float tol = 1e-6f) {
    float a[16], e[16];
    std::memcpy(a, &actual, sizeof a);
    std::memcpy(e, &expected, sizeof e);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(a[i], e[i], tol) << "element " << (i % 4 + 1) << (i / 4 + 1);
}

Vector3 Eye(Camera2& c) {
    Vector3 v;
    return *c.GetEye(&v);
}
Vector3 View(Camera2& c) {
    Vector3 v;
    return *c.GetView(&v);
}
Vector3 Up(Camera2& c) {
    Vector3 v;
    return *c.GetUp(&v);
}

// By default the eye is at the origin, the target at (0,0,-1) and up along +y. The camera is
// perspective with FOV 90, aspect 1, near 1, far 2000 and a 2x2 orthographic window. With that
// placement both the view and model matrices are the identity.
TEST(Camera, DefaultsLookDownMinusZ) {
    Camera2 camera;
    EXPECT_EQ(camera.ClassID(), 16);
    EXPECT_STREQ(camera.Name(), "camera3");
    EXPECT_EQ(camera.Copy(), nullptr);
    EXPECT_EQ(Eye(camera), Vector3(0, 0, 0));
    EXPECT_EQ(View(camera), Vector3(0, 0, -1));
    EXPECT_EQ(Up(camera), Vector3(0, 1, 0));
    EXPECT_TRUE(camera.IsPerspective());
    EXPECT_EQ(camera.GetFOV(), 90.0f);
    EXPECT_EQ(camera.GetAspect(), 1.0f);
    EXPECT_EQ(camera.GetNear(), 1.0f);
    EXPECT_EQ(camera.GetFar(), 2000.0f);
    EXPECT_EQ(camera.GetWidth(), 2.0f);
    EXPECT_EQ(camera.GetHeight(), 2.0f);
    Vector3 right, position;
    ExpectVec(*camera.GetRightward(&right), Vector3(1, 0, 0));
    EXPECT_EQ(*camera.GetPosition(&position), Vector3(0, 0, 0));

    MatriX4 view, model;
    camera.GetViewMatrix(&view);
    ExpectMatrix(view, MatriX4());
    camera.GetModelMatrix(&model);
    ExpectMatrix(model, MatriX4());
}

// Starts from an all-zero matrix. With FOV 90 and aspect 1 the focal terms are 1, and _33 =
// -(far+near)/(far-near) = -2001/1999. _34 = -2·far·near/(far-near) = -4000/1999, and _43 = -1
// carries -z into w.
TEST(Camera, DefaultPerspectiveMatrix) {
    Camera2 camera;
    MatriX4 p;
    camera.GetProjectionMatrix(&p);
    MatriX4 expected = MatriX4() * 0.0f;
    expected._11 = 1;
    expected._22 = 1;
    expected._33 = float(-2001.0 / 1999.0);
    expected._34 = float(-4000.0 / 1999.0);
    expected._43 = -1;
    ExpectMatrix(p, expected);
}

// In perspective, m11 = near/(aspect·tan(fov/2)), so near 0.5 gives 0.5 and aspect 2 halves x. m33
// = -(far+near)/(far-near) and m34 = -2·far·near/(far-near); near 1 and far 3 give -2 and -3.
// Orthographic uses m11 = 2/width and m22 = 2/height, m33 = -2/(far-near) and m34 =
// -(far+near)/(far-near), with m44 = 1. _13 and _14 stay 0.
TEST(Camera, ProjectionTerms) {
    struct Case {
        const char* name;
        bool perspective;
        float fov, aspect, nearDistance, farDistance, width, height;
        float m11, m22, m33, m34, m43, m44;
    };
    const Case cases[] = {
        {"near scales the perspective terms", true, 90, 1, 0.5f, 2000, 2, 2, 0.5f, 0.5f,
         float(-2000.5 / 1999.5), float(-2000.0 / 1999.5), -1, 0},
        {"aspect divides x", true, 90, 2, 1, 3, 2, 2, 0.5f, 1, -2, -3, -1, 0},
        {"narrow field of view", true, 60, 1, 1, 3, 2, 2, float(1 / std::tan(M_PI / 6)),
         float(1 / std::tan(M_PI / 6)), -2, -3, -1, 0},
        {"orthographic", false, 90, 1, 1, 3, 4, 2, 0.5f, 1, -1, -2, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Camera2 camera;
        camera.Perspective(c.perspective);
        camera.SetFOV(c.fov);
        camera.SetAspect(c.aspect);
        camera.SetNear(c.nearDistance);
        camera.SetFar(c.farDistance);
        camera.SetWidth(c.width);
        camera.SetHeight(c.height);
        EXPECT_EQ(camera.GetWidth(), c.width);
        EXPECT_EQ(camera.GetHeight(), c.height);
        MatriX4 p;
        camera.GetProjectionMatrix(&p);
        EXPECT_NEAR(p._11, c.m11, 1e-6f);
        EXPECT_NEAR(p._22, c.m22, 1e-6f);
        EXPECT_NEAR(p._33, c.m33, 1e-6f);
        EXPECT_NEAR(p._34, c.m34, 1e-6f);
        EXPECT_EQ(p._43, c.m43);
        EXPECT_EQ(p._44, c.m44);
        EXPECT_EQ(p._13, 0.0f);
        EXPECT_EQ(p._14, 0.0f);
    }
}

// With false, SetEye moves the target with the eye and keeps their offset: (0,0,-1) + (0,0,5) =
// (0,0,4). With true only the eye moves, so the camera turns to face the old target at (0,0,-1).
TEST(Camera, SetEyeMovesOrTurns) {
    Camera2 moved, turned;
    const Vector3 eye(0, 0, 5);
    moved.SetEye(&eye, false);
    ExpectVec(View(moved), Vector3(0, 0, 4));
    turned.SetEye(&eye, true);
    ExpectVec(View(turned), Vector3(0, 0, -1));
    ExpectVec(Eye(turned), eye);
}

// SetView alone leaves the stored direction at its default (0,0,-1). Forward(2) therefore moves
// both points by -2 in z although the target is 10 away. SetViewVector stores its vector without
// scaling, and only the matrix query below refreshes the direction to unit length from eye and
// target.
TEST(Camera, ForwardFollowsTheStoredDirection) {
    Camera2 camera;
    const Vector3 farTarget(0, 0, -10);
    camera.SetView(&farTarget);
    EXPECT_EQ(camera.Forward(2), 2.0f);
    ExpectVec(Eye(camera), Vector3(0, 0, -2));
    ExpectVec(View(camera), Vector3(0, 0, -12));

    Camera2 stretched;
    const Vector3 direction(0, 0, -3);
    stretched.SetViewVector(&direction);
    ExpectVec(View(stretched), Vector3(0, 0, -3));
    stretched.Forward(1);
    ExpectVec(Eye(stretched), Vector3(0, 0, -3));  // the stored vector is not normalised

    // A matrix query refreshes the stored direction from eye and target.
    Camera2 refreshed;
    const Vector3 side(4, 0, 0);
    refreshed.SetView(&side);
    MatriX4 m;
    refreshed.GetViewMatrix(&m);
    refreshed.Forward(2);
    ExpectVec(Eye(refreshed), Vector3(2, 0, 0));
}

// Shift moves along the right axis (+x), Updown along up (+y) and Offset along any given
// direction. Each moves the eye and target together and returns its distance, ending with the eye
// at (2,3,-4) and the target one unit further along -z.
TEST(Camera, ShiftUpdownAndOffsetMoveEyeAndTarget) {
    Camera2 camera;
    EXPECT_EQ(camera.Shift(2), 2.0f);
    ExpectVec(Eye(camera), Vector3(2, 0, 0));
    EXPECT_EQ(camera.Updown(3), 3.0f);
    ExpectVec(Eye(camera), Vector3(2, 3, 0));
    ExpectVec(View(camera), Vector3(2, 3, -1));
    const Vector3 direction(0, 0, 1);
    EXPECT_EQ(camera.Offset(&direction, -4), -4.0f);
    ExpectVec(Eye(camera), Vector3(2, 3, -4));
    ExpectVec(View(camera), Vector3(2, 3, -5));
}

// Axis 0 pitches, 1 yaws and 2 rolls, each by 90 degrees about the eye. Pitch sends the view to +y
// and up to +z, yaw sends the view to -x, and roll turns up to +x. Axis 3 changes nothing but
// still returns the angle.
TEST(Camera, RotateAboutEachAxis) {
    struct Case {
        const char* name;
        int axis;
        Vector3 view, up;
    };
    const Case cases[] = {
        {"pitch tilts toward up", 0, {0, 1, 0}, {0, 0, 1}},
        {"yaw turns left", 1, {-1, 0, 0}, {0, 1, 0}},
        {"roll leans up to the right", 2, {0, 0, -1}, {1, 0, 0}},
        {"other axes do nothing", 3, {0, 0, -1}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Camera2 camera;
        EXPECT_EQ(camera.Rotate(c.axis, 90), 90.0f);
        ExpectVec(View(camera), c.view);
        ExpectVec(Up(camera), c.up);
        ExpectVec(Eye(camera), Vector3());
    }
}

// After a yaw and a pitch the target sits one unit from the eye, although it started ten away;
// Forward(1) then moves the eye by exactly that offset d.
TEST(Camera, PitchAndYawLeaveTheTargetAtUnitDistance) {
    Camera2 camera;
    const Vector3 eye(1, 2, 3), target(1, 2, -7), up(0, 1, 0);
    camera.Create(&eye, &target, &up);
    camera.Rotate(1, 30);
    camera.Rotate(0, 20);
    const Vector3 d = View(camera) - eye;
    EXPECT_NEAR(Length(d), 1.0f, 1e-6f);
    camera.Forward(1);
    ExpectVec(Eye(camera), eye + d, 1e-5f);
}

// The view and model matrices must multiply to the identity within 1e-5. The rotation getters
// return these matrices with the translation column zeroed, and GetViewTranslation returns the
// view column (_14, _24, _34).
TEST(Camera, ViewAndModelMatricesAreInverses) {
    Camera2 camera;
    // A level view with a unit up: the view matrix is orthonormal, also
    // after a roll.
    const Vector3 eye(3, 4, 5), target(0, 4, 0), up(0, 1, 0);
    camera.Create(&eye, &target, &up);
    camera.Rotate(2, 10);
    MatriX4 view, model;
    camera.GetViewMatrix(&view);
    camera.GetModelMatrix(&model);
    ExpectMatrix(view * model, MatriX4(), 1e-5f);
    // The eye goes to the view-space origin, the target onto -z.
    ExpectVec(TransformCoord(eye, view), Vector3(), 1e-5f);
    const Vector3 t = TransformCoord(target, view);
    EXPECT_NEAR(t.x, 0.0f, 1e-5f);
    EXPECT_NEAR(t.y, 0.0f, 1e-5f);
    EXPECT_LT(t.z, 0.0f);

    MatriX4 rotation;
    camera.GetViewRotation(&rotation);
    EXPECT_EQ(rotation._14, 0.0f);
    EXPECT_EQ(rotation._11, view._11);
    Vector3 translation;
    ExpectVec(*camera.GetViewTranslation(&translation), Vector3(view._14, view._24, view._34));
    camera.GetModelRotation(&rotation);
    EXPECT_EQ(rotation._34, 0.0f);
    EXPECT_EQ(rotation._23, model._23);
}

// Slot 1 is applied before slot 0. x = 1 is scaled to 2 by inner and then shifted by 10 by outer,
// giving 12; the other order would give 22.
TEST(Camera, ExtraMatricesWrapTheViewMatrix) {
    Camera2 camera;
    MatriX4 outer, inner;
    outer._14 = 10;
    inner._11 = 2;
    camera.SetMatrix(&outer, 0);
    camera.SetMatrix(&inner, 1);
    MatriX4 got;
    camera.GetMatrix(&got, 1);
    EXPECT_EQ(got, inner);
    MatriX4 view;
    camera.GetViewMatrix(&view);
    ExpectVec(TransformCoord(Vector3(1, 0, 0), view), Vector3(12, 0, 0));  // inner first, then outer

    const Vector3 eye(0, 0, 0), target(0, 0, -1), up(0, 1, 0);
    camera.Create(&eye, &target, &up);
    camera.GetMatrix(&got, 0);
    EXPECT_EQ(got, MatriX4()) << "Create resets both";
}

// A target on the eye leaves no direction to derive. GetViewVector then leaves its argument as it
// was, and the matrix query still completes. Forward and Rotate keep using the old (0,0,-1)
// direction.
TEST(Camera, EyeOnTheTargetKeepsTheOldDirection) {
    Camera2 camera;
    const Vector3 target(0, 0, 0);
    camera.SetView(&target);
    Vector3 direction(7, 7, 7);
    camera.GetViewVector(&direction);
    EXPECT_EQ(direction, Vector3(7, 7, 7));
    MatriX4 view;
    camera.GetViewMatrix(&view);  // degenerate, but no failure
    camera.Forward(1);
    ExpectVec(Eye(camera), Vector3(0, 0, -1));
    EXPECT_EQ(camera.Rotate(1, 45), 45.0f);
}

// Null pointers are ignored: Create, Save and Load return false, pointer getters return null and
// Offset returns 0. The target keeps its default (0,0,-1).
TEST(Camera, NullArgumentsAreIgnored) {
    Camera2 camera;
    EXPECT_FALSE(camera.Create(nullptr, nullptr, nullptr));
    camera.SetEye(nullptr, true);
    camera.SetView(nullptr);
    camera.SetUp(nullptr);
    camera.SetViewVector(nullptr);
    camera.SetMatrix(nullptr, 0);
    camera.GetMatrix(nullptr, 0);
    EXPECT_EQ(camera.GetEye(nullptr), nullptr);
    EXPECT_EQ(camera.GetRightward(nullptr), nullptr);
    EXPECT_EQ(camera.Offset(nullptr, 5), 0.0f);
    camera.GetViewMatrix(nullptr);
    camera.GetProjectionMatrix(nullptr);
    EXPECT_EQ(View(camera), Vector3(0, 0, -1));
    EXPECT_FALSE(camera.Save(nullptr));
    EXPECT_FALSE(camera.Load(nullptr));
}

// eye, view, up, perspective byte, fov, aspect, far, near, width, height.
std::string DefaultRecord() {
    // Nine floats of eye, view and up, then the perspective byte at offset 36, then six floats
    // with far before near. That makes 36 + 1 + 24 = 61 bytes in native byte order.
    const float vectors[9] = {0, 0, 0, 0, 0, -1, 0, 1, 0};
    const float values[6] = {90, 1, 2000, 1, 2, 2};
    std::string bytes(reinterpret_cast<const char*>(vectors), sizeof vectors);
    bytes += '\x01';
    bytes.append(reinterpret_cast<const char*>(values), sizeof values);
    return bytes;
}

class CameraFile : public ::testing::Test {
protected:
    TestKit::ScopedWorkDir m_dir{"camera_file"};
};

// A default camera's Save output must match DefaultRecord byte for byte.
TEST_F(CameraFile, DefaultRecordIsSixtyOneBytes) {
    Camera2 camera;
    cFile file;
    ASSERT_TRUE(file.Open("camera.bin", cFile::Mode::Create));
    EXPECT_TRUE(camera.Save(&file));
    file.Close();
    EXPECT_EQ(TestKit::ReadFile("camera.bin"), DefaultRecord());
}

// Every parameter differs from its default, so each field's place in the record is checked. The
// file is rewound after saving and read through the same handle.
TEST_F(CameraFile, ARecordReloadsEveryParameter) {
    Camera2 saved;
    const Vector3 eye(1, 2, 3), target(4, 5, 6), up(0, 0, 1);
    saved.Create(&eye, &target, &up);
    saved.Perspective(false);
    saved.SetFOV(60);
    saved.SetAspect(1.5f);
    saved.SetFar(500);
    saved.SetNear(0.25f);
    saved.SetWidth(8);
    saved.SetHeight(6);
    cFile file;
    ASSERT_TRUE(file.Open("camera.bin", cFile::Mode::Create));
    ASSERT_TRUE(saved.Save(&file));
    EXPECT_EQ(file.Length(), Camera2::kRecordSize);
    ASSERT_EQ(file.Seek(0, cFile::Origin::Begin), 0);

    Camera2 loaded;
    EXPECT_TRUE(loaded.Load(&file));
    EXPECT_EQ(Eye(loaded), eye);
    EXPECT_EQ(View(loaded), target);
    EXPECT_EQ(Up(loaded), up);
    EXPECT_FALSE(loaded.IsPerspective());
    EXPECT_EQ(loaded.GetFOV(), 60.0f);
    EXPECT_EQ(loaded.GetAspect(), 1.5f);
    EXPECT_EQ(loaded.GetFar(), 500.0f);
    EXPECT_EQ(loaded.GetNear(), 0.25f);
    EXPECT_EQ(loaded.GetWidth(), 8.0f);
    EXPECT_EQ(loaded.GetHeight(), 6.0f);
}

// Byte 36 is the perspective flag. A value of 7 still loads as perspective and overrides the
// orthographic state set before Load.
TEST_F(CameraFile, AnyNonZeroByteMeansPerspective) {
    std::string bytes = DefaultRecord();
    bytes[36] = '\x07';
    TestKit::WriteFile("seven.bin", bytes);
    Camera2 camera;
    camera.Perspective(false);
    cFile file;
    ASSERT_TRUE(file.Open("seven.bin", cFile::Mode::Read));
    EXPECT_TRUE(camera.Load(&file));
    EXPECT_TRUE(camera.IsPerspective());
}

// 60 bytes is one short of the 61-byte record, so Load fails and the FOV set earlier stays 45.
TEST_F(CameraFile, ATruncatedRecordFailsAndKeepsTheCamera) {
    TestKit::WriteFile("short.bin", DefaultRecord().substr(0, 60));
    Camera2 camera;
    camera.SetFOV(45);
    cFile file;
    ASSERT_TRUE(file.Open("short.bin", cFile::Mode::Read));
    EXPECT_FALSE(camera.Load(&file));
    EXPECT_EQ(camera.GetFOV(), 45.0f);
}

}  // namespace
}  // namespace Vexa
