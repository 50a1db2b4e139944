// Matrix layout, products, point transforms, inverses and equality: the
// conventions the device, the scene graph and scripts share.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "vexa/math.h"

namespace Vexa {
namespace {

// Copies both matrices into flat float arrays and compares them slot by slot in storage order,
// which is column-first. n is 4, 9 or 16 for MatriX2, MatriX3 and MatriX4, since each is laid out
// as only its floats.
template <class M>
void ExpectMatrixNear(const M& actual, const M& expected, float tolerance, const std::string& what) {
    constexpr int n = sizeof(M) / sizeof(float);
    float a[n], e[n];
    std::memcpy(a, &actual, sizeof a);
    std::memcpy(e, &expected, sizeof e);
    for (int i = 0; i < n; ++i) EXPECT_NEAR(a[i], e[i], tolerance) << what << ", element " << i;
}

// Starts from the default identity and overwrites only the first three diagonal slots, so _44
// stays 1 and there is no translation.
MatriX4 Scaling(float x, float y, float z) {
    MatriX4 m;
    m._11 = x;
    m._22 = y;
    m._33 = z;
    return m;
}

// _RC names row R, column C. Each Vector argument is one column, and columns are stored one after
// another, so raw float i holds i + 1.
TEST(MathMatrix, ConstructorsTakeColumnsAndStoreThemFirst) {
    const MatriX4 m(Vector4(1, 2, 3, 4), Vector4(5, 6, 7, 8), Vector4(9, 10, 11, 12),
                    Vector4(13, 14, 15, 16));
    EXPECT_EQ(m._21, 2.0f);  // row 2 of the first column
    EXPECT_EQ(m._12, 5.0f);
    EXPECT_EQ(m._34, 15.0f);
    float raw[16];
    std::memcpy(raw, &m, sizeof raw);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(raw[i], float(i + 1)) << "float " << i;

    const MatriX3 m3(Vector3(1, 2, 3), Vector3(4, 5, 6), Vector3(7, 8, 9));
    EXPECT_EQ(m3._21, 2.0f);
    EXPECT_EQ(m3._13, 7.0f);
    const MatriX2 m2(Vector2(1, 2), Vector2(3, 4));
    EXPECT_EQ(m2._21, 2.0f);
    EXPECT_EQ(m2._12, 3.0f);
}

TEST(MathMatrix, DefaultsAreIdentity) {
    EXPECT_EQ(MatriX4(), MatriX4(Vector4(1, 0, 0, 0), Vector4(0, 1, 0, 0), Vector4(0, 0, 1, 0),
                                 Vector4(0, 0, 0, 1)));
    EXPECT_EQ(MatriX3(), MatriX3(Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1)));
    EXPECT_EQ(MatriX2(), MatriX2(Vector2(1, 0), Vector2(0, 1)));
}

TEST(MathMatrix, TransformCoordAppliesTheTranslationColumn) {
    // The translation sits in column 4 (_14, _24, _34), and a point's implied w of 1 picks it up:
    // x = 1 + 5.
    EXPECT_EQ(Vector3(1, 0, 0) * TranslationMatrix(5, 0, 0), Vector3(6, 0, 0));
    EXPECT_EQ(TransformCoord(Vector3(1, 2, 3), TranslationMatrix(5, 6, 7)), Vector3(6, 8, 10));
}

TEST(MathMatrix, TransformCoordDividesByW) {
    // With _43 = 1 and _44 = 0, w equals z. (2, 8, 4) gets w = 4 and becomes (0.5, 2, 1). With _44
    // = 2, the point (2, 4, 6) is halved.
    MatriX4 project;  // w = z: a point at depth 4 shrinks to a quarter
    project._43 = 1.0f;
    project._44 = 0.0f;
    EXPECT_EQ(Vector3(2, 8, 4) * project, Vector3(0.5f, 2.0f, 1.0f));
    MatriX4 half;
    half._44 = 2.0f;
    EXPECT_EQ(Vector3(2, 4, 6) * half, Vector3(1, 2, 3));
}

TEST(MathMatrix, ProductAppliesTheRightFactorFirst) {
    // The right factor is applied first. translate * scale takes x = 1 to 2, then 7. scale *
    // translate takes it to 6, then 12.
    const MatriX4 translate = TranslationMatrix(5, 0, 0), scale = Scaling(2, 2, 2);
    EXPECT_EQ(Vector3(1, 0, 0) * (translate * scale), Vector3(7, 0, 0));
    EXPECT_EQ(Vector3(1, 0, 0) * (scale * translate), Vector3(12, 0, 0));

    const MatriX3 a(Vector3(1, 2, 0), Vector3(0, 1, 0), Vector3(0, 0, 1));  // _21 = 2
    const MatriX3 b(Vector3(1, 0, 0), Vector3(3, 1, 0), Vector3(0, 0, 1));  // _12 = 3
    const MatriX3 ab = a * b;
    EXPECT_EQ(ab._12, 3.0f);
    EXPECT_EQ(ab._22, 7.0f);  // row 2 of a (2, 1, 0) · column 2 of b (3, 1, 0)
    const MatriX2 c(Vector2(1, 2), Vector2(3, 4)), d(Vector2(5, 6), Vector2(7, 8));
    // Columns are (1, 2), (3, 4) and (5, 6), (7, 8). The first product column is (1*5 + 3*6, 2*5 +
    // 4*6) = (23, 34), and the second is (1*7 + 3*8, 2*7 + 4*8) = (31, 46).
    EXPECT_EQ(c * d, MatriX2(Vector2(23, 34), Vector2(31, 46)));
}

TEST(MathMatrix, ProductSumsInDoubleAndRoundsOnce) {
    // In float, 1 + 2^-24 + 2^-24 stays 1 at every step; the exact sum is
    // the float just above 1.
    const float tiny = std::ldexp(1.0f, -24);
    MatriX4 a;
    a._12 = tiny;
    a._13 = tiny;
    const MatriX4 ones(Vector4(1, 1, 1, 0), Vector4(0, 1, 0, 0), Vector4(0, 0, 1, 0),
                       Vector4(0, 0, 0, 1));
    // _11 is row 1 of a (1, tiny, tiny, 0) dotted with column 1 of ones (1, 1, 1, 0). The exact
    // sum 1 + 2^-23 is representable, but a float running sum rounds 1 + 2^-24 back to 1 at each
    // step.
    EXPECT_EQ((a * ones)._11, 1.0f + std::ldexp(1.0f, -23));
}

TEST(MathMatrix, Vector4TimesMatrixIsTheFullColumnProduct) {
    const MatriX4 m = TranslationMatrix(5, 6, 7);
    EXPECT_EQ(Vector4(1, 0, 0, 1) * m, Vector4(6, 6, 7, 1));
    EXPECT_EQ(Vector4(1, 0, 0, 0) * m, Vector4(1, 0, 0, 0));  // directions ignore translation
    MatriX4 w;
    w._41 = 2.0f;
    // Row 4 of w is (2, 0, 0, 1), so the result's w is 2*3 + 1 = 7. The x, y and z parts are kept
    // and not divided by it.
    EXPECT_EQ(Vector4(3, 0, 0, 1) * w, Vector4(3, 0, 0, 7));  // no division by w
}

TEST(MathMatrix, Vector2TimesMatrix3IsAnAffinePointWithoutDivision) {
    // The third column (3, 4) is the move. The third row (7, 7, 9) would only feed a w, and the
    // expected values show it is ignored. Point (1, 0): x = 0 + 0 + 3 = 3 and y = 1 + 0 + 4 = 5.
    // Point (0, 2): x = -2 + 3 = 1 and y = 0 + 4 = 4.
    MatriX3 m(Vector3(0, 1, 7), Vector3(-1, 0, 7), Vector3(3, 4, 9));  // turn 90°, move (3, 4)
    EXPECT_EQ(Vector2(1, 0) * m, Vector2(3, 5));
    EXPECT_EQ(Vector2(0, 2) * m, Vector2(1, 4));
}

TEST(MathMatrix, InverseUndoesTheMatrix) {
    const MatriX4 affine = TranslationMatrix(1, -2, 3) * Scaling(2, 0.5f, 4) *
                           MatriX4(Vector4(0, 1, 0, 0), Vector4(-1, 0, 0, 0), Vector4(0, 0, 1, 0),
                                   Vector4(0, 0, 0, 1));
    MatriX4 perspective;
    perspective._11 = 1.5f;
    perspective._22 = 2.0f;
    perspective._33 = 1.001f;
    perspective._34 = -0.1f;
    perspective._43 = 1.0f;
    perspective._44 = 0.0f;
    const MatriX4 dense(Vector4(4, 1, 2, 3), Vector4(1, 5, 1, 2), Vector4(2, 1, 6, 1),
                        Vector4(3, 2, 1, 7));
    struct Case {
        const char* name;
        MatriX4 m;
    };
    // An affine chain, a perspective with _44 = 0 and a dense matrix must each give M * inverse
    // and M / M within 1e-6 of the identity in every slot.
    for (const Case& c : {Case{"affine", affine}, Case{"perspective", perspective}, Case{"dense", dense}}) {
        MatriX4 inverse;
        ASSERT_TRUE(Inverse(&inverse, c.m)) << c.name;
        ExpectMatrixNear(c.m * inverse, MatriX4(), 1e-6f, c.name);
        ExpectMatrixNear(c.m / c.m, MatriX4(), 1e-6f, c.name);
    }

    const MatriX3 m3(Vector3(2, 1, 0), Vector3(1, 3, 1), Vector3(0, 1, 4));
    MatriX3 i3;
    ASSERT_TRUE(Inverse(&i3, m3));
    ExpectMatrixNear(m3 * i3, MatriX3(), 1e-6f, "3x3");
    ExpectMatrixNear(m3 / m3, MatriX3(), 1e-6f, "3x3 division");

    const MatriX2 m2(Vector2(2, 1), Vector2(1, 3));
    MatriX2 i2;
    ASSERT_TRUE(Inverse(&i2, m2));
    ExpectMatrixNear(m2 * i2, MatriX2(), 1e-6f, "2x2");
    // Determinant of columns (2, 1), (1, 3) is 2*3 - 1*1 = 5. For the symmetric 3x3 it is 2*(3*4 -
    // 1) - 1*(1*4) = 18. A diagonal gives 2*3*(-4) = -24.
    EXPECT_FLOAT_EQ(Determinant(m2), 5.0f);
    EXPECT_FLOAT_EQ(Determinant(m3), 18.0f);
    EXPECT_FLOAT_EQ(Determinant(Scaling(2, 3, -4)), -24.0f);
}

TEST(MathMatrix, SingularInverseFailsAndLeavesTheResult) {
    const float limitCube = 1e-13f;  // three of these multiply to ~1e-39 < FLT_MIN
    struct Case {
        const char* name;
        MatriX4 m;
    };
    const Case cases[] = {
        {"zero", MatriX4(Vector4(), Vector4(), Vector4(), Vector4())},
        {"flat", Scaling(1, 1, 0)},
        {"repeated column", MatriX4(Vector4(1, 2, 3, 4), Vector4(1, 2, 3, 4), Vector4(0, 0, 1, 0),
                                    Vector4(0, 0, 0, 1))},
        {"determinant below FLT_MIN", Scaling(limitCube, limitCube, limitCube)},
        {"a NaN element", Scaling(std::nanf(""), 1, 1)},
        {"an infinite element", Scaling(INFINITY, 1, 1)},
        {"infinity times zero", Scaling(INFINITY, 0, 1)},
    };
    // Each singular case must return false and leave the translation already in out unchanged.
    // Dividing by the singular matrix must return the left operand as it was.
    for (const Case& c : cases) {
        MatriX4 out = TranslationMatrix(9, 9, 9);
        EXPECT_FALSE(Inverse(&out, c.m)) << c.name;
        EXPECT_EQ(out, TranslationMatrix(9, 9, 9)) << c.name;
        const MatriX4 a = TranslationMatrix(1, 2, 3);
        EXPECT_EQ(a / c.m, a) << c.name << ": dividing by a singular matrix divides by the identity";
    }
    MatriX4 small;
    // A determinant of 1e-30 is still above FLT_MIN, so inversion succeeds and the diagonal
    // becomes 1 / 1e-10 = 1e10.
    EXPECT_TRUE(Inverse(&small, Scaling(1e-10f, 1e-10f, 1e-10f)));  // 1e-30 is still invertible
    EXPECT_FLOAT_EQ(small._11, 1e10f);

    // out3 and out2 start as the default identity, so finding the identity afterwards shows a
    // failed Inverse did not write to them.
    MatriX3 out3;
    EXPECT_FALSE(Inverse(&out3, MatriX3(Vector3(1, 2, 3), Vector3(2, 4, 6), Vector3(0, 0, 1))));
    EXPECT_EQ(out3, MatriX3());
    EXPECT_FALSE(Inverse(&out3, MatriX3(Vector3(std::nanf(""), 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1))));
    EXPECT_EQ(out3, MatriX3());
    MatriX2 out2;
    EXPECT_FALSE(Inverse(&out2, MatriX2(Vector2(INFINITY, 0), Vector2(0, 1))));
    EXPECT_EQ(out2, MatriX2());
    const MatriX2 a2(Vector2(1, 2), Vector2(3, 4));
    // The divisor's second column (2, 4) is twice its first, so its determinant is 0 and a2 comes
    // back unchanged.
    EXPECT_EQ(a2 / MatriX2(Vector2(1, 2), Vector2(2, 4)), a2);
}

TEST(MathMatrix, NumbersApplyElementWise) {
    const MatriX2 m(Vector2(1, 2), Vector2(3, 4));
    // A number is added, subtracted, multiplied or divided into every element, off-diagonal ones
    // included. For example, (i3 + 1)._12 is 0 + 1.
    EXPECT_EQ(m + 1.0f, MatriX2(Vector2(2, 3), Vector2(4, 5)));
    EXPECT_EQ(m - 1.0f, MatriX2(Vector2(0, 1), Vector2(2, 3)));
    EXPECT_EQ(m * 2.0f, MatriX2(Vector2(2, 4), Vector2(6, 8)));
    EXPECT_EQ(m / 4.0f, MatriX2(Vector2(0.25f, 0.5f), Vector2(0.75f, 1.0f)));
    EXPECT_EQ(m + m, m * 2.0f);
    EXPECT_EQ(m - m, m * 0.0f);

    const MatriX3 i3;
    EXPECT_EQ((i3 * 3.0f)._22, 3.0f);
    EXPECT_EQ((i3 + 1.0f)._12, 1.0f);
    EXPECT_EQ((i3 - i3 * 2.0f)._33, -1.0f);
    const MatriX4 i4;
    EXPECT_EQ((i4 / 2.0f)._44, 0.5f);
    EXPECT_EQ((i4 - 1.0f)._41, -1.0f);
    EXPECT_EQ((i4 + i4)._11, 2.0f);
}

TEST(MathMatrix, Matrix2ComparesFloatsLargerMatricesCompareBytes) {
    const float nan = std::numeric_limits<float>::quiet_NaN();

    // MatriX2 == compares as floats, so -0 equals 0 and a NaN slot makes a matrix unequal to
    // itself.
    MatriX2 zero2 = MatriX2() * 0.0f, negZero2 = zero2;
    negZero2._12 = -0.0f;
    EXPECT_TRUE(zero2 == negZero2);
    MatriX2 nan2;
    nan2._11 = nan;
    EXPECT_FALSE(nan2 == nan2);

    // MatriX3 and MatriX4 == compare raw bytes instead. So -0 differs from 0, and identical NaN
    // bit patterns compare equal.
    MatriX3 zero3 = MatriX3() * 0.0f, negZero3 = zero3;
    negZero3._12 = -0.0f;
    EXPECT_FALSE(zero3 == negZero3);
    MatriX3 nan3;
    nan3._11 = nan;
    EXPECT_TRUE(nan3 == nan3);

    MatriX4 zero4 = MatriX4() * 0.0f, negZero4 = zero4;
    negZero4._43 = -0.0f;
    EXPECT_FALSE(zero4 == negZero4);
    EXPECT_TRUE(zero4 != negZero4);
    MatriX4 nan4, otherNan4;
    nan4._44 = nan;
    otherNan4._44 = nan;
    EXPECT_TRUE(nan4 == otherNan4);
}

}  // namespace
}  // namespace Vexa
