/*
 * Computes the determinant, inverse and arithmetic of 2x2 matrices. The work is done in double
 * through Elements, and each element is rounded back to float once. Division multiplies by the
 * inverse of the right operand.
 */
#include "vexa/math/matrix2.h"

#include <cmath>

#include "core/math/matrix_elements.h"
#include "vexa/math/constants.h"

namespace Vexa {

using namespace MathDetail;

namespace {

// Computes ad − bc over the (row, column) elements. For example, [[1,2],[3,4]] gives 1·4 − 2·3 =
// −2.
double Det(const Elements<MatriX2>& m) { return m(0, 0) * m(1, 1) - m(0, 1) * m(1, 0); }

}  // namespace

float Determinant(const MatriX2& m) { return float(Det(Elements<MatriX2>(m))); }

bool Inverse(MatriX2* out, const MatriX2& m) {
    const Elements<MatriX2> a(m);
    const double d = Det(a);
    // A matrix with a NaN or an infinity has no inverse either: its
    // determinant fails the comparison, as does the singular one.
    if (!(std::fabs(d) >= SINGULAR_LIMIT) || !std::isfinite(d)) return false;
    // The inverse swaps the diagonal, negates the off-diagonal and scales by 1/d. With d = −2 from
    // the example above, the result is [[−2,1],[1.5,−0.5]].
    const double r = 1.0 / d;
    Elements<MatriX2> inv;
    inv(0, 0) = a(1, 1) * r;
    inv(0, 1) = -a(0, 1) * r;
    inv(1, 0) = -a(1, 0) * r;
    inv(1, 1) = a(0, 0) * r;
    *out = inv.Store();
    return true;
}

MatriX2 operator+(const MatriX2& a, const MatriX2& b) { return ElementWise(a, b, Add()); }
MatriX2 operator-(const MatriX2& a, const MatriX2& b) { return ElementWise(a, b, Sub()); }
MatriX2 operator*(const MatriX2& a, const MatriX2& b) { return Product(a, b); }

MatriX2 operator/(const MatriX2& a, const MatriX2& b) {
    MatriX2 inv;
    Inverse(&inv, b);
    return a * inv;
}

MatriX2 operator+(const MatriX2& a, float f) { return ElementWise(a, f, Add()); }
MatriX2 operator-(const MatriX2& a, float f) { return ElementWise(a, f, Sub()); }
MatriX2 operator*(const MatriX2& a, float f) { return ElementWise(a, f, Mul()); }
MatriX2 operator/(const MatriX2& a, float f) { return ElementWise(a, f, Div()); }

// Compares floats exactly, element by element, so +0 equals −0 and a NaN element never compares
// equal.
bool operator==(const MatriX2& a, const MatriX2& b) {
    return a._11 == b._11 && a._21 == b._21 && a._12 == b._12 && a._22 == b._22;
}

}  // namespace Vexa
