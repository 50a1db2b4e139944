// Vector arithmetic, equality and normalisation as scripts and the scene code
// see them.

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "vexa/math.h"

namespace Vexa {
namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();

// FLOAT_EQ allows a few units of rounding, which a / 3 needs.
void ExpectVector(const Vector3& actual, const Vector3& expected, const std::string& what) {
    EXPECT_FLOAT_EQ(actual.x, expected.x) << what;
    EXPECT_FLOAT_EQ(actual.y, expected.y) << what;
    EXPECT_FLOAT_EQ(actual.z, expected.z) << what;
}

TEST(MathVector, ConstructorsFillAsScriptsExpect) {
    EXPECT_EQ(Vector2(), Vector2(0.0f, 0.0f));
    EXPECT_EQ(Vector3(), Vector3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(Vector4(), Vector4(0.0f, 0.0f, 0.0f, 0.0f));
    // A one-value constructor fills every component with that value.
    EXPECT_EQ(Vector2(7.0f), Vector2(7.0f, 7.0f));
    EXPECT_EQ(Vector3(7.0f), Vector3(7.0f, 7.0f, 7.0f));
    EXPECT_EQ(Vector4(7.0f), Vector4(7.0f, 7.0f, 7.0f, 7.0f));
}

TEST(MathVector, Vector3ArithmeticIsComponentWise) {
    const Vector3 a(1.0f, 2.0f, 3.0f), b(2.0f, 2.0f, 2.0f);
    struct Case {
        const char* name;
        Vector3 result;
        Vector3 expected;
    };
    const Case cases[] = {
        {"a + b", a + b, {3.0f, 4.0f, 5.0f}},
        {"a - b", a - b, {-1.0f, 0.0f, 1.0f}},
        {"a * b", a * b, {2.0f, 4.0f, 6.0f}},
        {"a / b", a / b, {0.5f, 1.0f, 1.5f}},
        {"a + 1", a + 1.0f, {2.0f, 3.0f, 4.0f}},
        {"a - 1", a - 1.0f, {0.0f, 1.0f, 2.0f}},
        {"a * 3", a * 3.0f, {3.0f, 6.0f, 9.0f}},
        {"(2,4,6) / 2", Vector3(2.0f, 4.0f, 6.0f) / 2.0f, {1.0f, 2.0f, 3.0f}},
        {"a / 3", a / 3.0f, {1.0f / 3.0f, 2.0f / 3.0f, 1.0f}},
    };
    for (const Case& c : cases) ExpectVector(c.result, c.expected, c.name);
}

TEST(MathVector, Vector2AndVector4ArithmeticIsComponentWise) {
    EXPECT_EQ(Vector2(1.0f, 2.0f) * Vector2(3.0f, 4.0f), Vector2(3.0f, 8.0f));
    EXPECT_EQ(Vector2(1.0f, 2.0f) / 4.0f, Vector2(0.25f, 0.5f));
    EXPECT_EQ(Vector2(1.0f, 2.0f) - Vector2(3.0f), Vector2(-2.0f, -1.0f));
    EXPECT_EQ(Vector4(1.0f, 2.0f, 3.0f, 4.0f) + Vector4(1.0f), Vector4(2.0f, 3.0f, 4.0f, 5.0f));
    EXPECT_EQ(Vector4(1.0f, 2.0f, 3.0f, 4.0f) / Vector4(2.0f), Vector4(0.5f, 1.0f, 1.5f, 2.0f));
    EXPECT_EQ(Vector4(1.0f, 2.0f, 3.0f, 4.0f) * 0.5f, Vector4(0.5f, 1.0f, 1.5f, 2.0f));
}

TEST(MathVector, EqualityIsFloatEquality) {
    // Equality compares floats, so -0 equals 0 and NaN never equals itself. MatriX3 and MatriX4
    // compare bytes instead.
    EXPECT_TRUE(Vector3(0.0f, 1.0f, 2.0f) == Vector3(-0.0f, 1.0f, 2.0f));
    EXPECT_FALSE(Vector3(kNaN, 1.0f, 2.0f) == Vector3(kNaN, 1.0f, 2.0f));
    EXPECT_FALSE(Vector2(kNaN) == Vector2(kNaN));
    EXPECT_FALSE(Vector4(1.0f, 2.0f, 3.0f, kNaN) == Vector4(1.0f, 2.0f, 3.0f, kNaN));
    EXPECT_TRUE(Vector4(1.0f, 2.0f, 3.0f, -0.0f) == Vector4(1.0f, 2.0f, 3.0f, 0.0f));
    EXPECT_TRUE(Vector3(1.0f, 2.0f, 3.0f) != Vector3(1.0f, 2.0f, 4.0f));
}

TEST(MathVector, NormalizeWritesTheUnitVectorAndReturnsOut) {
    Vector3 out;
    const Vector3 in(3.0f, 0.0f, 4.0f);
    // Success returns the out pointer itself, and in-place use is allowed.
    EXPECT_EQ(Vec3Normalize(&out, &in), &out);
    ExpectVector(out, Vector3(0.6f, 0.0f, 0.8f), "normalised");

    Vector3 inPlace(0.0f, -2.0f, 0.0f);
    EXPECT_EQ(Vec3Normalize(&inPlace, &inPlace), &inPlace);
    EXPECT_EQ(inPlace, Vector3(0.0f, -1.0f, 0.0f));
}

TEST(MathVector, NormalizeOfTheZeroVectorFailsAndKeepsOut) {
    Vector3 out(9.0f, 8.0f, 7.0f);
    const Vector3 zero;
    // A zero vector returns nullptr and leaves out as it was. A null out also gives nullptr.
    EXPECT_EQ(Vec3Normalize(&out, &zero), nullptr);
    EXPECT_EQ(out, Vector3(9.0f, 8.0f, 7.0f));
    EXPECT_EQ(Vec3Normalize(nullptr, &zero), nullptr);
}

TEST(MathVector, NormalizeKeepsTheDirectionOfTinyVectors) {
    // Squares of these underflow in float; the engine still normalises them.
    const float tiny = std::numeric_limits<float>::denorm_min();
    Vector3 out;
    const Vector3 in(tiny, 0.0f, 0.0f);
    // denorm_min squared is 0 in float. A result of exactly (1, 0, 0) shows the length is not
    // taken from float squares alone.
    ASSERT_EQ(Vec3Normalize(&out, &in), &out);
    EXPECT_EQ(out, Vector3(1.0f, 0.0f, 0.0f));
}

TEST(MathVector, CrossFollowsTheRightHandRule) {
    // x × y = z and z × x = y. Length of (2, 3, 6) is sqrt(4 + 9 + 36) = 7.
    EXPECT_EQ(Cross(Vector3(1.0f, 0.0f, 0.0f), Vector3(0.0f, 1.0f, 0.0f)), Vector3(0.0f, 0.0f, 1.0f));
    EXPECT_EQ(Cross(Vector3(0.0f, 0.0f, 1.0f), Vector3(1.0f, 0.0f, 0.0f)), Vector3(0.0f, 1.0f, 0.0f));
    EXPECT_FLOAT_EQ(Length(Vector3(2.0f, 3.0f, 6.0f)), 7.0f);
}

}  // namespace
}  // namespace Vexa
