#pragma once
// Indexed access to the matrix records for the math sources: the records
// name their elements (_11, _21, ...) but the algorithms loop. Elements are
// copied in and out with memcpy so that no code indexes past a named field.
// Internal to src/core/math.

#include <cstring>

#include "vexa/math/matrix2.h"
#include "vexa/math/matrix3.h"
#include "vexa/math/matrix4.h"

namespace Vexa::MathDetail {

template <class M>
struct Order;
template <>
struct Order<MatriX2> { static constexpr int N = 2; };
template <>
struct Order<MatriX3> { static constexpr int N = 3; };
template <>
struct Order<MatriX4> { static constexpr int N = 4; };

// Column-major doubles: element (row r, column c) at c*N + r.
template <class M>
struct Elements {
    static constexpr int N = Order<M>::N;
    double e[N * N];

    explicit Elements(const M& m) {
        float f[N * N];
        static_assert(sizeof f == sizeof(M), "matrix records hold only their elements");
        std::memcpy(f, &m, sizeof f);
        for (int i = 0; i < N * N; ++i) e[i] = f[i];
    }
    Elements() : e{} {}

    double& operator()(int row, int col) { return e[col * N + row]; }
    double operator()(int row, int col) const { return e[col * N + row]; }

    // Rounds each element to float once.
    M Store() const {
        float f[N * N];
        for (int i = 0; i < N * N; ++i) f[i] = float(e[i]);
        M m;
        std::memcpy(&m, f, sizeof f);
        return m;
    }
};

template <class M, class Op>
M ElementWise(const M& a, const M& b, Op op) {
    const Elements<M> ea(a), eb(b);
    Elements<M> r;
    for (int i = 0; i < Order<M>::N * Order<M>::N; ++i) r.e[i] = op(ea.e[i], eb.e[i]);
    return r.Store();
}

template <class M, class Op>
M ElementWise(const M& a, float f, Op op) {
    const Elements<M> ea(a);
    Elements<M> r;
    for (int i = 0; i < Order<M>::N * Order<M>::N; ++i) r.e[i] = op(ea.e[i], double(f));
    return r.Store();
}

template <class M>
M Product(const M& a, const M& b) {
    constexpr int N = Order<M>::N;
    const Elements<M> ea(a), eb(b);
    Elements<M> r;
    for (int row = 0; row < N; ++row) {
        for (int col = 0; col < N; ++col) {
            double s = 0.0;
            for (int k = 0; k < N; ++k) s += ea(row, k) * eb(k, col);
            r(row, col) = s;
        }
    }
    return r.Store();
}

inline double Det3(double a11, double a12, double a13,
                   double a21, double a22, double a23,
                   double a31, double a32, double a33) {
    return a11 * (a22 * a33 - a23 * a32) - a12 * (a21 * a33 - a23 * a31) +
           a13 * (a21 * a32 - a22 * a31);
}

struct Add { double operator()(double a, double b) const { return a + b; } };
struct Sub { double operator()(double a, double b) const { return a - b; } };
struct Mul { double operator()(double a, double b) const { return a * b; } };
struct Div { double operator()(double a, double b) const { return a / b; } };

}  // namespace Vexa::MathDetail
