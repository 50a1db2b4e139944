#include "vexa/math/matrix3.h"

#include <cmath>
#include <cstring>

#include "core/math/matrix_elements.h"
#include "vexa/math/constants.h"

namespace Vexa {

using namespace MathDetail;

namespace {

double Det(const Elements<MatriX3>& m) {
    return Det3(m(0, 0), m(0, 1), m(0, 2), m(1, 0), m(1, 1), m(1, 2), m(2, 0), m(2, 1), m(2, 2));
}

}  // namespace

float Determinant(const MatriX3& m) { return float(Det(Elements<MatriX3>(m))); }

bool Inverse(MatriX3* out, const MatriX3& m) {
    const Elements<MatriX3> a(m);
    const double d = Det(a);
    // A matrix with a NaN or an infinity has no inverse either: its
    // determinant fails the comparison, as does the singular one.
    if (!(std::fabs(d) >= SINGULAR_LIMIT) || !std::isfinite(d)) return false;
    const double r = 1.0 / d;
    // inverse(i, j) = cofactor(j, i) / d; the cyclic index form gives the
    // cofactor's sign without a separate table.
    Elements<MatriX3> inv;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
            inv(i, j) = (a(j1, i1) * a(j2, i2) - a(j1, i2) * a(j2, i1)) * r;
        }
    }
    *out = inv.Store();
    return true;
}

MatriX3 operator+(const MatriX3& a, const MatriX3& b) { return ElementWise(a, b, Add()); }
MatriX3 operator-(const MatriX3& a, const MatriX3& b) { return ElementWise(a, b, Sub()); }
MatriX3 operator*(const MatriX3& a, const MatriX3& b) { return Product(a, b); }

MatriX3 operator/(const MatriX3& a, const MatriX3& b) {
    MatriX3 inv;
    Inverse(&inv, b);
    return a * inv;
}

MatriX3 operator+(const MatriX3& a, float f) { return ElementWise(a, f, Add()); }
MatriX3 operator-(const MatriX3& a, float f) { return ElementWise(a, f, Sub()); }
MatriX3 operator*(const MatriX3& a, float f) { return ElementWise(a, f, Mul()); }
MatriX3 operator/(const MatriX3& a, float f) { return ElementWise(a, f, Div()); }

bool operator==(const MatriX3& a, const MatriX3& b) {
    return std::memcmp(&a, &b, sizeof(MatriX3)) == 0;
}

Vector2 operator*(const Vector2& v, const MatriX3& m) {
    const double x = v.x, y = v.y;
    return Vector2(float(m._11 * x + m._12 * y + m._13), float(m._21 * x + m._22 * y + m._23));
}

}  // namespace Vexa
