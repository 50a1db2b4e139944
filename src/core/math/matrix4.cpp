/*
 * Computes the determinant, inverse and arithmetic of 4x4 matrices in double. The determinant is a
 * cofactor expansion along row 0, and the inverse is the adjugate divided by it. Minor builds each
 * 3x3 minor from Elements, Cofactor signs it, and both Det and Inverse sum the results.
 */
#include "vexa/math/matrix4.h"

#include <cmath>

#include "core/math/matrix_elements.h"
#include "vexa/math/constants.h"

namespace Vexa {

using namespace MathDetail;

namespace {

// The 3x3 minor of a without row `row` and column `col`.
double Minor(const Elements<MatriX4>& a, int row, int col) {
    // r and c list the three rows and columns that are kept. For example, row 1 and col 2 give r =
    // {0, 2, 3} and c = {0, 1, 3}.
    int r[3], c[3];
    for (int i = 0, n = 0; i < 4; ++i) if (i != row) r[n++] = i;
    for (int j = 0, n = 0; j < 4; ++j) if (j != col) c[n++] = j;
    return Det3(a(r[0], c[0]), a(r[0], c[1]), a(r[0], c[2]),
                a(r[1], c[0]), a(r[1], c[1]), a(r[1], c[2]),
                a(r[2], c[0]), a(r[2], c[1]), a(r[2], c[2]));
}

double Cofactor(const Elements<MatriX4>& a, int row, int col) {
    const double m = Minor(a, row, col);
    // The sign follows (−1)^(row+col): (0,1) and (1,0) are negated, while (0,0) and (1,1) are not.
    return ((row + col) % 2 == 0) ? m : -m;
}

double Det(const Elements<MatriX4>& a) {
    double d = 0.0;
    for (int j = 0; j < 4; ++j) d += a(0, j) * Cofactor(a, 0, j);
    return d;
}

}  // namespace

float Determinant(const MatriX4& m) { return float(Det(Elements<MatriX4>(m))); }

bool Inverse(MatriX4* out, const MatriX4& m) {
    const Elements<MatriX4> a(m);
    double cof[4][4];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) cof[i][j] = Cofactor(a, i, j);
    // Reuses row 0 of the cofactor table instead of calling Det, so each minor is computed only
    // once.
    double d = 0.0;
    for (int j = 0; j < 4; ++j) d += a(0, j) * cof[0][j];
    // A matrix with a NaN or an infinity has no inverse either: its
    // determinant fails the comparison, as does the singular one.
    if (!(std::fabs(d) >= SINGULAR_LIMIT) || !std::isfinite(d)) return false;
    const double r = 1.0 / d;
    Elements<MatriX4> inv;  // the adjugate (transposed cofactors) over d
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) inv(i, j) = cof[j][i] * r;
    *out = inv.Store();
    return true;
}

MatriX4 operator+(const MatriX4& a, const MatriX4& b) { return ElementWise(a, b, Add()); }
MatriX4 operator-(const MatriX4& a, const MatriX4& b) { return ElementWise(a, b, Sub()); }

// Divides by multiplying a by the inverse of b.
MatriX4 operator/(const MatriX4& a, const MatriX4& b) {
    MatriX4 inv;
    Inverse(&inv, b);
    return a * inv;
}

MatriX4 operator+(const MatriX4& a, float f) { return ElementWise(a, f, Add()); }
MatriX4 operator-(const MatriX4& a, float f) { return ElementWise(a, f, Sub()); }
MatriX4 operator*(const MatriX4& a, float f) { return ElementWise(a, f, Mul()); }
MatriX4 operator/(const MatriX4& a, float f) { return ElementWise(a, f, Div()); }

}  // namespace Vexa
