// Quaternion conversions, normalisation, axis-angle and slerp: the rotation
// conventions animation, cameras and scripts rely on.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "vexa/math.h"

namespace Vexa {
namespace {

const double kPi = 3.14159265358979323846;

// Builds the unit rotation (axis * sin(a/2), cos(a/2)) in double and rounds each part to float,
// independently of QuatFromAxisAngle. The axis is used as given.
Quaternion AxisAngle(float x, float y, float z, double angle) {
    const double s = std::sin(angle / 2);
    return Quaternion(float(x * s), float(y * s), float(z * s), float(std::cos(angle / 2)));
}

// q and -q are the same rotation.
void ExpectSameRotation(const Quaternion& actual, const Quaternion& expected, const std::string& what) {
    // q and -q give a dot of -1, so the absolute value near 1 accepts either sign. This holds only
    // when both inputs have unit length.
    const double dot = double(actual.x) * expected.x + double(actual.y) * expected.y +
                       double(actual.z) * expected.z + double(actual.w) * expected.w;
    EXPECT_NEAR(std::fabs(dot), 1.0, 1e-6) << what;
}

void ExpectQuaternion(const Quaternion& actual, const Quaternion& expected, float tolerance,
                      const std::string& what) {
    // A tolerance of 0 demands each component match exactly.
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
    EXPECT_NEAR(actual.w, expected.w, tolerance) << what;
}

TEST(MathQuaternion, DefaultIsTheIdentityRotation) {
    const Quaternion q;
    EXPECT_EQ(q.x, 0.0f);
    EXPECT_EQ(q.y, 0.0f);
    EXPECT_EQ(q.z, 0.0f);
    EXPECT_EQ(q.w, 1.0f);
}

TEST(MathQuaternion, MatrixRotatesColumnPointsCounterClockwise) {
    const Quaternion quarterZ = AxisAngle(0, 0, 1, kPi / 2);
    // Identity times 7 has 7 on the diagonal, so reading _44 as 1 afterwards shows the conversion
    // wrote it.
    MatriX4 m = MatriX4() * 7.0f;  // every element must be written
    QuatToMatrix(&m, &quarterZ);
    // A quarter turn about z puts column 1 at (0, 1, 0) and column 2 at (-1, 0, 0), so the point
    // (1, 0, 0) moves to (0, 1, 0).
    EXPECT_NEAR(m._21, 1.0f, 1e-7f);
    EXPECT_NEAR(m._12, -1.0f, 1e-7f);
    EXPECT_NEAR(m._11, 0.0f, 1e-7f);
    EXPECT_EQ(m._14, 0.0f);
    EXPECT_EQ(m._24, 0.0f);
    EXPECT_EQ(m._34, 0.0f);
    EXPECT_EQ(m._41, 0.0f);
    EXPECT_EQ(m._42, 0.0f);
    EXPECT_EQ(m._43, 0.0f);
    EXPECT_EQ(m._44, 1.0f);
    const Vector3 p = Vector3(1, 0, 0) * m;
    EXPECT_NEAR(p.x, 0.0f, 1e-7f);
    EXPECT_NEAR(p.y, 1.0f, 1e-7f);

    MatriX3 m3;
    QuatToMatrix(&m3, &quarterZ);
    EXPECT_NEAR(m3._21, 1.0f, 1e-7f);
    EXPECT_NEAR(m3._12, -1.0f, 1e-7f);
}

// Every branch of the matrix-to-quaternion conversion: positive trace and
// each of the three largest-diagonal branches (half turns have trace -1).
TEST(MathQuaternion, MatrixConversionRoundTripsEveryBranch) {
    // s makes (s, s, s) a unit axis along the diagonal.
    const double s = std::sqrt(1.0 / 3.0);
    struct Case {
        const char* name;
        Quaternion q;
    };
    const Case cases[] = {
        {"identity", Quaternion()},
        {"quarter turn about z", AxisAngle(0, 0, 1, kPi / 2)},
        {"small turn about a diagonal", AxisAngle(float(s), float(s), float(s), 0.3)},
        {"half turn about x", AxisAngle(1, 0, 0, kPi)},
        {"half turn about y", AxisAngle(0, 1, 0, kPi)},
        {"half turn about z", AxisAngle(0, 0, 1, kPi)},
        {"three-quarter turn about x", AxisAngle(1, 0, 0, 1.5 * kPi)},
        {"large turn about a diagonal", AxisAngle(float(s), float(-s), float(s), 2.5)},
        {"large turn mostly about y", AxisAngle(0.2f, 0.9797959f, 0.0f, 2.9)},
        {"large turn mostly about z", AxisAngle(0.0f, 0.6f, 0.8f, 3.0)},
    };
    for (const Case& c : cases) {
        MatriX4 m;
        QuatToMatrix(&m, &c.q);
        // The 9s must all be overwritten. The overload with a Quaternion output reads the matrix
        // and returns whether conversion succeeded.
        Quaternion back(9, 9, 9, 9);
        ASSERT_TRUE(QuatToMatrix(&back, &m)) << c.name;
        ExpectSameRotation(back, c.q, c.name);

        MatriX3 m3;
        QuatToMatrix(&m3, &c.q);
        Quaternion back3(9, 9, 9, 9);
        ASSERT_TRUE(QuatToMatrix(&back3, &m3)) << c.name;
        ExpectSameRotation(back3, c.q, c.name);
    }
}

TEST(MathQuaternion, MatrixConversionSnapsTinyComponentsToZero) {
    // A yaw whose matrix carries rounding noise off the z axis.
    MatriX4 m;
    const Quaternion yaw = AxisAngle(0, 0, 1, 0.5);
    QuatToMatrix(&m, &yaw);
    // 1e-13 is far below float rounding of the other elements. Reading q.x and q.y as exactly 0
    // shows tiny components are snapped rather than kept.
    m._32 = 1e-13f;
    m._13 = -1e-13f;
    Quaternion q;
    ASSERT_TRUE(QuatToMatrix(&q, &m));
    EXPECT_EQ(q.x, 0.0f);
    EXPECT_EQ(q.y, 0.0f);
    EXPECT_NEAR(q.z, yaw.z, 1e-7f);
}

TEST(MathQuaternion, MatrixConversionFailsOnNaNAndKeepsOut) {
    // With a finite matrix one branch always has a square root of at least
    // 1; only NaN leaves every branch unsafe.
    MatriX4 m;
    m._22 = std::numeric_limits<float>::quiet_NaN();
    // The converter fails because of the NaN in _22, and it must not write the (1, 2, 3, 4) it was
    // given.
    Quaternion q(1, 2, 3, 4);
    EXPECT_FALSE(QuatToMatrix(&q, &m));
    ExpectQuaternion(q, Quaternion(1, 2, 3, 4), 0.0f, "untouched");

    MatriX4 zero = MatriX4() * 0.0f;  // far from a rotation, but convertible
    EXPECT_TRUE(QuatToMatrix(&q, &zero));
}

TEST(MathQuaternion, NormalizeDividesAllFourComponentsAndReturnsTheLength) {
    const Quaternion in(0, 3, 0, 4);
    Quaternion out;
    // (0, 3, 0, 4) has length 5, and dividing gives (0, 0.6, 0, 0.8). The function returns the
    // length, not a status.
    EXPECT_FLOAT_EQ(QuatNormalize(&out, &in), 5.0f);
    ExpectQuaternion(out, Quaternion(0, 0.6f, 0, 0.8f), 0.0f, "normalised");

    Quaternion inPlace(2, 0, 0, 0);
    // The same object may be both input and output.
    EXPECT_FLOAT_EQ(QuatNormalize(&inPlace, &inPlace), 2.0f);
    EXPECT_EQ(inPlace.x, 1.0f);
}

TEST(MathQuaternion, NormalizeRefusesQuaternionsShorterThanEps4) {
    // Below EPS4 the function returns 0 and leaves out untouched. At exactly EPS4 it normalises
    // and returns EPS4, so the refusal applies only to lengths strictly below EPS4.
    const Quaternion tiny(EPS4 * 0.5f, 0, 0, 0);
    Quaternion out(1, 2, 3, 4);
    EXPECT_EQ(QuatNormalize(&out, &tiny), 0.0f);
    ExpectQuaternion(out, Quaternion(1, 2, 3, 4), 0.0f, "untouched");

    const Quaternion justLongEnough(EPS4, 0, 0, 0);
    EXPECT_EQ(QuatNormalize(&out, &justLongEnough), EPS4);
    EXPECT_EQ(out.x, 1.0f);
}

TEST(MathQuaternion, AxisAngleUsesTheAxisAsGiven) {
    // With angle pi/2 the vector part is 2*sin(pi/4), about 1.414, and w is cos(pi/4), about
    // 0.707. The result is longer than 1.
    const Vector3 axis(0, 0, 2);  // not normalised: the vector part doubles
    Quaternion q;
    EXPECT_TRUE(QuatFromAxisAngle(&q, &axis, float(kPi / 2)));
    ExpectQuaternion(q, Quaternion(0, 0, float(2 * std::sin(kPi / 4)), float(std::cos(kPi / 4))), 1e-7f,
                     "scaled axis");
}

TEST(MathQuaternion, ToAxisAngleRecoversAxisAndAngle) {
    // The axis is already unit length, so the axis and angle 1.2 should come back within 1e-6.
    const Vector3 axis(0.6f, 0.0f, 0.8f);
    Quaternion q;
    QuatFromAxisAngle(&q, &axis, 1.2f);
    Vector3 outAxis;
    float angle = 0.0f;
    ASSERT_TRUE(QuatToAxisAngle(&outAxis, &angle, &q));
    EXPECT_NEAR(angle, 1.2f, 1e-6f);
    EXPECT_NEAR(outAxis.x, 0.6f, 1e-6f);
    EXPECT_NEAR(outAxis.y, 0.0f, 1e-6f);
    EXPECT_NEAR(outAxis.z, 0.8f, 1e-6f);
}

TEST(MathQuaternion, ToAxisAngleRefusesNoRotationAndNonUnitScalars) {
    struct Case {
        const char* name;
        Quaternion q;
    };
    // Identity gives w = 1 and no axis to recover. A |w| above 1 or a NaN w has no valid angle. In
    // each case axis and angle must keep their 7s.
    const Case cases[] = {
        {"identity", Quaternion(0, 0, 0, 1)},
        {"scalar above one", Quaternion(0, 0, 0, 1.5f)},
        {"scalar below minus one", Quaternion(0, 0, 0, -1.5f)},
        {"NaN scalar", Quaternion(0, 0, 0, std::numeric_limits<float>::quiet_NaN())},
    };
    for (const Case& c : cases) {
        Vector3 axis(7, 7, 7);
        float angle = 7.0f;
        EXPECT_FALSE(QuatToAxisAngle(&axis, &angle, &c.q)) << c.name;
        EXPECT_EQ(axis, Vector3(7, 7, 7)) << c.name;
        EXPECT_EQ(angle, 7.0f) << c.name;
    }
}

TEST(MathQuaternion, SlerpOfEqualQuaternionsIsThatQuaternion) {
    const Quaternion a = AxisAngle(0.6f, 0.0f, 0.8f, 1.0);
    // Equal inputs return the input for every t, including 1.5 beyond the end.
    for (float t : {0.0f, 0.25f, 0.5f, 1.0f, 1.5f}) {
        Quaternion out;
        QuatSlerp(&out, &a, &a, t);
        ExpectQuaternion(out, a, 1e-7f, "t = " + std::to_string(t));
    }
}

TEST(MathQuaternion, SlerpFollowsTheArcAtConstantSpeed) {
    const Quaternion a, b = AxisAngle(0, 0, 1, kPi / 2);
    struct Case {
        float t;
        double angle;
    };
    // Going from the identity to a quarter turn, the angle grows in proportion to t: t = 0.25
    // gives pi/8 and t = 0.5 gives pi/4.
    for (const Case& c : {Case{0.0f, 0.0}, Case{0.25f, kPi / 8}, Case{0.5f, kPi / 4}, Case{1.0f, kPi / 2}}) {
        Quaternion out;
        QuatSlerp(&out, &a, &b, c.t);
        ExpectQuaternion(out, AxisAngle(0, 0, 1, c.angle), 1e-6f, "t = " + std::to_string(c.t));
    }
}

TEST(MathQuaternion, SlerpNegatesTheTargetBelowADotOfEps) {
    const Quaternion a(1, 0, 0, 0);
    struct Case {
        const char* name;
        float dot;
        bool negated;
    };
    const Case cases[] = {
        {"opposite side", -0.5f, true},
        {"orthogonal", 0.0f, true},
        {"positive but below EPS", 0.0005f, true},
        {"at EPS", EPS, false},
        {"above EPS", 0.01f, false},
    };
    for (const Case& c : cases) {
        // b = (dot, sqrt(1 - dot^2), 0, 0) has unit length, and its dot with a = (1, 0, 0, 0) is
        // exactly dot.
        const float rest = float(std::sqrt(1.0 - double(c.dot) * c.dot));
        const Quaternion b(c.dot, rest, 0, 0);
        Quaternion out;
        QuatSlerp(&out, &a, &b, 1.0f);  // t = 1 lands on the target actually used
        const float sign = c.negated ? -1.0f : 1.0f;
        // b is negated only when the dot is below EPS, including small positive dots like 0.0005.
        // At EPS itself it is used as given.
        ExpectQuaternion(out, Quaternion(sign * b.x, sign * b.y, 0, 0), 1e-6f, c.name);
    }
}

TEST(MathQuaternion, SlerpDoesNotNormalise) {
    // Nearly equal inputs blend linearly, so unequal lengths show through.
    const Quaternion a(0, 0, 0, 1), b(0, 0, 0, 1.0005f);
    Quaternion out;
    QuatSlerp(&out, &a, &b, 0.5f);
    // A dot of about 1.0005 blends linearly: 0.5*1 + 0.5*1.0005 = 1.00025. No rescaling to unit
    // length follows.
    EXPECT_NEAR(out.w, 1.00025f, 1e-7f);
}

}  // namespace
}  // namespace Vexa
