// Frustums as boxes: planes and corners from view and projection matrices,
// containment from a camera's own matrices, and query volumes handed in
// whole.

#include <gtest/gtest.h>

#include "scene/bounds/aabb.h"
#include "scene/bounds/frustum.h"
#include "scene/camera.h"
#include "vexa/math.h"

namespace Vexa {
namespace {

// Compares each axis on its own with a default tolerance of 1e-4, so a failure names the axis that
// is off.
void ExpectVec(const Vector3& actual, const Vector3& expected, float tol = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

// Plane coefficients are checked to a fixed 1e-6, tighter than ExpectVec.
void ExpectPlane(const Vector4& actual, const Vector4& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-6f);
    EXPECT_NEAR(actual.y, expected.y, 1e-6f);
    EXPECT_NEAR(actual.z, expected.z, 1e-6f);
    EXPECT_NEAR(actual.w, expected.w, 1e-6f);
}

// The frustum of a camera's own view and projection matrices.
void FromCamera(Camera2& camera, CFrustum* frustum) {
    // The frustum is built only from the matrices the camera hands out, so these tests check the
    // camera and the frustum together.
    MatriX4 view, projection;
    camera.GetViewMatrix(&view);
    camera.GetProjectionMatrix(&projection);
    ASSERT_TRUE(frustum->SetViewProjection(&view, &projection));
}

// A 2 by 2 orthographic view with near 1 and far 3. The expected values show it looking down -z,
// so the box spans x and y from -1 to 1 and z from -3 to -1.
TEST(Frustum, OrthographicBoxHasTheCornerAndPlaneTables) {
    Camera2 camera;
    camera.Perspective(false);
    camera.SetWidth(2);
    camera.SetHeight(2);
    camera.SetNear(1);
    camera.SetFar(3);
    CFrustum frustum;
    FromCamera(camera, &frustum);

    // Corners 0 to 3 lie on the far face (z = -3) and corners 4 to 7 on the near face (z = -1),
    // each face in its own winding order.
    const Vector3 corners[8] = {{-1, -1, -3}, {1, -1, -3}, {1, 1, -3}, {-1, 1, -3},
                                {1, 1, -1},   {1, -1, -1}, {-1, -1, -1}, {-1, 1, -1}};
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        ExpectVec(*frustum.GetCorner(i), corners[i]);
    }
    // left, bottom, far, right, top, near
    const Vector4 planes[6] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 3}, {-1, 0, 0, 1}, {0, -1, 0, 1}, {0, 0, -1, -1}};
    // Inside points give n·p + w ≥ 0. For example, the far plane (0,0,1,3) gives 0 at a far corner
    // (z = -3) and 2 at a near corner (z = -1).
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        ExpectPlane(*frustum.GetPlane(i), planes[i]);
    }
    // The bounds are the extremes of the eight corners. GetMin and GetMax fill the given vector
    // and return a pointer to it.
    ExpectVec(frustum.GetMinAfterTM(), Vector3(-1, -1, -3));
    ExpectVec(frustum.GetMaxAfterTM(), Vector3(1, 1, -1));
    Vector3 min, max;
    ExpectVec(*frustum.GetMin(&min), Vector3(-1, -1, -3));
    ExpectVec(*frustum.GetMax(&max), Vector3(1, 1, -1));
    EXPECT_EQ(frustum.GetLocalTM(), MatriX4());
}

// The eye is at x = 5 looking along +x with far 100. The corner checks below show the near
// distance is 1.
TEST(Frustum, PerspectiveCameraSeesInFrontAndNotBehind) {
    Camera2 camera;
    const Vector3 eye(5, 0, 0), target(10, 0, 0), up(0, 1, 0);
    camera.Create(&eye, &target, &up);
    camera.SetFar(100);
    CFrustum frustum;
    FromCamera(camera, &frustum);

    struct Case {
        const char* name;
        Vector3 p;
        bool seen;
    };
    // The cone half-angle is 45 degrees. (20,10,-10) is 15 ahead and 10 off each axis, so it is
    // inside. (20,0,20) is 20 off with only 15 ahead, so it is outside. 5.5 is only 0.5 ahead,
    // short of the near plane at 6.
    const Case cases[] = {
        {"straight ahead", {20, 0, 0}, true},
        {"ahead, inside the 90-degree cone", {20, 10, -10}, true},
        {"behind the eye", {0, 0, 0}, false},
        {"between eye and near plane", {5.5f, 0, 0}, false},
        {"beyond the far plane", {110, 0, 0}, false},
        {"ahead but outside the cone", {20, 0, 20}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(frustum.ContainsPoint(&c.p), c.seen);
    }
    // The near corners lie one unit in front of the eye, the far ones at 100.
    EXPECT_NEAR(frustum.GetCorner(4)->x, 6.0f, 1e-4f);
    // 105 is the eye's x of 5 plus the far distance of 100.
    EXPECT_NEAR(frustum.GetCorner(0)->x, 105.0f, 1e-2f);

    // One box straddles x = 20 ahead of the eye, and one lies between x = -3 and -1, behind it.
    const Vector3 boxMin(19, -1, -1), boxMax(21, 1, 1), behindMin(-3, -1, -1), behindMax(-1, 1, 1);
    const MatriX4 identity;
    CAABB ahead(&boxMin, &boxMax, &identity), behind(&behindMin, &behindMax, &identity);
    // The test is asked from both sides, and the frustum and the box must agree.
    EXPECT_TRUE(frustum.IntersectAABB(&ahead));
    EXPECT_TRUE(ahead.IntersectAABB(&frustum));
    EXPECT_FALSE(frustum.IntersectAABB(&behind));
    EXPECT_FALSE(behind.IntersectAABB(&frustum));
}

// A null view or projection is refused, and corner 0 keeps its default zero value.
TEST(Frustum, NullMatricesChangeNothing) {
    CFrustum frustum;
    const MatriX4 m;
    EXPECT_FALSE(frustum.SetViewProjection(nullptr, &m));
    EXPECT_FALSE(frustum.SetViewProjection(&m, nullptr));
    ExpectVec(*frustum.GetCorner(0), Vector3());
}

// A query volume copied from a 0..2 cube: the corners and planes are taken over unchanged.
TEST(NoneFrustum, TakesCornersAndPlanesAsGiven) {
    // The corners and planes of a known box, handed over whole.
    const Vector3 min(0, 0, 0), max(2, 2, 2);
    const MatriX4 identity;
    CAABB source(&min, &max, &identity);
    CNoneFrustum query;
    EXPECT_TRUE(query.SetCornersAndPlanes(source.GetCornerData(), source.GetPlaneData()));
    for (int i = 0; i < 8; ++i) EXPECT_EQ(*query.GetCorner(i), *source.GetCorner(i));
    for (int i = 0; i < 6; ++i) EXPECT_EQ(*query.GetPlane(i), *source.GetPlane(i));
    // Min and max come from the given corners, here (0,0,0) and (2,2,2).
    ExpectVec(query.GetMinAfterTM(), min);
    ExpectVec(query.GetMaxAfterTM(), max);

    // (3,1,1) lies past the x = 2 face.
    const Vector3 inside(1, 1, 1), outside(3, 1, 1);
    EXPECT_TRUE(query.ContainsPoint(&inside));
    EXPECT_FALSE(query.ContainsPoint(&outside));
    // A null corner array or a null plane array is refused.
    EXPECT_FALSE(query.SetCornersAndPlanes(nullptr, source.GetPlaneData()));
    EXPECT_FALSE(query.SetCornersAndPlanes(source.GetCornerData(), nullptr));
}

}  // namespace
}  // namespace Vexa
