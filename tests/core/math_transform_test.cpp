// Transform decomposition, Euler angles and blending: how nodes and bone
// animation move between matrices and their parts.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "vexa/math.h"

namespace Vexa {
namespace {

const double kPi = 3.14159265358979323846;

void ExpectMatrixNear(const MatriX4& actual, const MatriX4& expected, float tolerance, const std::string& what) {
    float a[16], e[16];
    std::memcpy(a, &actual, sizeof a);
    std::memcpy(e, &expected, sizeof e);
    // Compares all 16 floats in storage order with one absolute tolerance.
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(a[i], e[i], tolerance) << what << ", element " << i;
}

void ExpectVectorNear(const Vector3& actual, const Vector3& expected, float tolerance, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

Transform Make(const Vector3& euler, const Vector3& position, const Vector3& scale) {
    Transform t;
    // SetEulerAngle reports success. A failure is recorded inside whichever test called Make.
    EXPECT_TRUE(t.SetEulerAngle(&euler));
    t.SetPosition(&position);
    t.SetScale(&scale);
    return t;
}

TEST(MathTransform, DefaultIsTheIdentityAndItsLayoutIsRotationPositionScale) {
    const Transform t;
    EXPECT_EQ(t.ToMatrix(), MatriX4());
    float raw[10];
    std::memcpy(raw, &t, sizeof raw);
    // The ten floats are the rotation quaternion (0, 0, 0, 1), then the position (0, 0, 0), then
    // the scale (1, 1, 1).
    const float expected[10] = {0, 0, 0, 1, 0, 0, 0, 1, 1, 1};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(raw[i], expected[i]) << "float " << i;
}

TEST(MathTransform, ToMatrixScalesThenRotatesThenTranslates) {
    const Transform t = Make(Vector3(0, 0, float(kPi / 2)), Vector3(10, 0, 0), Vector3(2, 3, 4));
    const MatriX4 m = t.ToMatrix();
    // The point (1, 0, 0) is scaled to (2, 0, 0), turned to (0, 2, 0), then moved by (10, 0, 0).
    ExpectVectorNear(Vector3(1, 0, 0) * m, Vector3(10, 2, 0), 1e-6f, "x axis: scaled by 2, turned onto y");
    // The point (0, 1, 0) is scaled to (0, 3, 0), turned to (-3, 0, 0), then moved to (7, 0, 0).
    ExpectVectorNear(Vector3(0, 1, 0) * m, Vector3(7, 0, 0), 1e-6f, "y axis: scaled by 3, turned onto -x");
    ExpectVectorNear(Vector3(0, 0, 1) * m, Vector3(10, 0, 4), 1e-6f, "z axis: scaled by 4");
    EXPECT_EQ(m._41, 0.0f);
    EXPECT_EQ(m._44, 1.0f);
}

TEST(MathTransform, EulerAnglesRotateAboutXThenYThenZ) {
    // A z-only Euler angle gives the same quarter-turn matrix as the quaternion: _21 = 1 and _12 =
    // -1.
    const MatriX3 m = EulerToMatrix(Vector3(0, 0, float(kPi / 2)));
    EXPECT_NEAR(m._21, 1.0f, 1e-7f);
    EXPECT_NEAR(m._12, -1.0f, 1e-7f);
    ExpectVectorNear(MatrixToEuler(m), Vector3(0, 0, float(kPi / 2)), 1e-6f, "read back");

    // x first: (0, 1, 0) turns about x onto z, then about y onto x.
    const MatriX3 xy = EulerToMatrix(Vector3(float(kPi / 2), float(kPi / 2), 0));
    EXPECT_NEAR(xy._12, 1.0f, 1e-7f);
}

TEST(MathTransform, EulerAnglesRoundTripAwayFromGimbalLock) {
    // Every y stays strictly inside (-pi/2, pi/2), and x and z stay within about ±pi, where each
    // matrix has one Euler reading.
    const Vector3 cases[] = {
        {0, 0, 0}, {0.3f, 0, 0}, {0, -0.7f, 0}, {0, 0, 2.5f}, {0.1f, 0.2f, 0.3f},
        {-1.2f, 1.3f, -3.0f}, {3.0f, -1.5f, 1.0f}, {float(kPi / 2), 0.4f, -float(kPi / 2)},
    };
    for (const Vector3& e : cases) {
        const std::string name =
            "(" + std::to_string(e.x) + ", " + std::to_string(e.y) + ", " + std::to_string(e.z) + ")";
        ExpectVectorNear(MatrixToEuler(EulerToMatrix(e)), e, 2e-6f, name);
        Transform t;
        ASSERT_TRUE(t.SetEulerAngle(&e)) << name;
        // The second path goes Euler to quaternion inside Transform and back again. It must agree
        // within the same 2e-6.
        ExpectVectorNear(t.GetEulerAngle(), e, 2e-6f, name + " through the quaternion");
    }
}

TEST(MathTransform, EulerAnglesAtThePoleStayFinite) {
    // Rounding pushes _31 of this matrix past -1; asin must not see it.
    MatriX3 m = EulerToMatrix(Vector3(0, float(kPi / 2), 0));
    // One step below -1 is out of asin's domain. A finite y near pi/2 shows the value is kept in
    // range before use.
    m._31 = std::nextafter(-1.0f, -2.0f);
    const Vector3 e = MatrixToEuler(m);
    EXPECT_TRUE(std::isfinite(e.y));
    EXPECT_NEAR(e.y, float(kPi / 2), 1e-6f);
}

// Decomposition of matrices built from parts, including mirrors and
// collapsed axes: ToMatrix must rebuild the input.
TEST(MathTransform, FromMatrixRebuildsTheMatrix) {
    struct Case {
        const char* name;
        Vector3 euler, position, scale;
    };
    const Case cases[] = {
        {"identity", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
        {"translation", {0, 0, 0}, {1, -2, 3}, {1, 1, 1}},
        {"rotation", {0.3f, -0.5f, 2.0f}, {0, 0, 0}, {1, 1, 1}},
        {"half turn", {float(kPi), 0, 0}, {0, 0, 0}, {1, 1, 1}},
        {"non-uniform scale", {0.3f, -0.5f, 2.0f}, {4, 5, 6}, {2, 0.5f, 7}},
        {"tiny scale", {1.0f, 0.5f, 0.25f}, {0, 0, 0}, {1e-6f, 1e-6f, 1e-6f}},
        {"mirror in x", {0.3f, -0.5f, 2.0f}, {1, 2, 3}, {-2, 1, 1}},
        {"mirror in z", {0.3f, -0.5f, 2.0f}, {1, 2, 3}, {1, 1, -3}},
        {"mirror in all axes", {0, 1.0f, 0}, {0, 0, 0}, {-1, -1, -1}},
        {"two mirrors", {0, 0, 1.0f}, {0, 0, 0}, {-1, -2, 1}},
        {"flat in y", {0.3f, -0.5f, 2.0f}, {1, 2, 3}, {2, 0, 3}},
        {"flat in x", {0.3f, -0.5f, 2.0f}, {1, 2, 3}, {0, 2, 3}},
        {"flat in z", {0.3f, -0.5f, 2.0f}, {1, 2, 3}, {2, 3, 0}},
        {"line along x", {0.3f, -0.5f, 2.0f}, {1, 2, 3}, {2, 0, 0}},
        {"line along z", {0.3f, -0.5f, 2.0f}, {1, 2, 3}, {0, 0, -2}},
        {"point", {0.3f, -0.5f, 2.0f}, {1, 2, 3}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        const MatriX4 m = Make(c.euler, c.position, c.scale).ToMatrix();
        Transform t;
        ASSERT_TRUE(t.FromMatrix(&m)) << c.name;
        // The tolerance grows with the largest absolute scale, with a floor of 1. For "non-uniform
        // scale", 7 gives 1.4e-5.
        const float size = std::max({std::fabs(c.scale.x), std::fabs(c.scale.y), std::fabs(c.scale.z), 1.0f});
        ExpectMatrixNear(t.ToMatrix(), m, 2e-6f * size, c.name);
        // The position must come back bit for bit, since it is read straight from the matrix.
        EXPECT_EQ(t.position, c.position) << c.name;
        const Quaternion q = t.rotation;
        EXPECT_NEAR(double(q.x) * q.x + double(q.y) * q.y + double(q.z) * q.z + double(q.w) * q.w, 1.0, 1e-6)
            << c.name << ": the rotation is normalised";
        MatriX4 r;
        QuatToMatrix(&r, &q);
        // A determinant near +1 shows mirrors never end up in the rotation. They are carried by
        // the scale instead.
        EXPECT_NEAR(Determinant(r), 1.0f, 1e-5f) << c.name << ": the rotation is proper";
    }
}

TEST(MathTransform, FromMatrixReportsScaleWithTheMirrorOnX) {
    const MatriX4 m = Make(Vector3(0, 0, 0), Vector3(0, 0, 0), Vector3(2, 3, -4)).ToMatrix();
    Transform t;
    ASSERT_TRUE(t.FromMatrix(&m));
    // The single mirror on z is reported on x as (-2, 3, 4). The absolute sizes per axis are kept.
    ExpectVectorNear(t.scale, Vector3(-2, 3, 4), 1e-6f, "mirror carried by x");

    const MatriX4 flat = Make(Vector3(0, 0, 0), Vector3(0, 0, 0), Vector3(2, 0, 4)).ToMatrix();
    ASSERT_TRUE(t.FromMatrix(&flat));
    // A collapsed axis must come back as exactly 0, with no small leftover.
    ExpectVectorNear(t.scale, Vector3(2, 0, 4), 0.0f, "collapsed axis has scale 0");
}

TEST(MathTransform, FromMatrixRefusesNonFiniteMatrices) {
    const Transform before = Make(Vector3(0.1f, 0.2f, 0.3f), Vector3(1, 2, 3), Vector3(4, 5, 6));
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        MatriX4 m;
        m._22 = bad;
        Transform t = before;
        EXPECT_FALSE(t.FromMatrix(&m));
        // On failure no byte of the transform changes.
        EXPECT_EQ(std::memcmp(&t, &before, sizeof t), 0);
    }
}

TEST(MathTransform, SlerpBlendsEveryPart) {
    const Transform a = Make(Vector3(0, 0, 0), Vector3(0, 0, 0), Vector3(1, 1, 1));
    const Transform b = Make(Vector3(0, 0, float(kPi / 2)), Vector3(10, -4, 2), Vector3(3, 1, 5));
    const Transform mid = a.Slerp(&b, 0.5f);
    // Position and scale blend linearly at t = 0.5: (0 + 10)/2 = 5 and (1 + 3)/2 = 2. The rotation
    // goes halfway, to pi/4 about z.
    ExpectVectorNear(mid.position, Vector3(5, -2, 1), 1e-6f, "position");
    ExpectVectorNear(mid.scale, Vector3(2, 1, 3), 1e-6f, "scale");
    ExpectVectorNear(mid.GetEulerAngle(), Vector3(0, 0, float(kPi / 4)), 1e-6f, "rotation");

    const Transform end = a.Slerp(&b, 1.0f);
    // At t = 1 the position lands exactly on b's.
    ExpectVectorNear(end.position, b.position, 0.0f, "t = 1 position");
    EXPECT_NEAR(end.rotation.z, b.rotation.z, 1e-7f);
}

TEST(MathTransform, NullArgumentsAreIgnored) {
    Transform t = Make(Vector3(0.1f, 0.2f, 0.3f), Vector3(1, 2, 3), Vector3(4, 5, 6));
    const Transform before = t;
    // Each setter treats null as a no-op. SetEulerAngle and FromMatrix also report false.
    t.SetPosition(nullptr);
    t.SetScale(nullptr);
    t.SetQuaternion(nullptr);
    EXPECT_FALSE(t.SetEulerAngle(nullptr));
    EXPECT_FALSE(t.FromMatrix(nullptr));
    EXPECT_EQ(std::memcmp(&t, &before, sizeof t), 0);
    // Slerp with a null target returns the unchanged transform.
    const Transform same = t.Slerp(nullptr, 0.5f);
    EXPECT_EQ(std::memcmp(&same, &before, sizeof same), 0);
}

}  // namespace
}  // namespace Vexa
