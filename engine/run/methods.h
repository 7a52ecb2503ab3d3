#pragma once
// The built-in integration methods and the helpers of their step control.
#include <cmath>

#include "engine/plugin_imeth.h"

enum { BUILTIN_METHOD_COUNT = 5 };

// euler, rk2, rk4, auto, stiff: the first entries of every method list.
extern PLUGIN_IMETH builtin_methods[BUILTIN_METHOD_COUNT];

// The built-in integration methods, in the order of the method list.
void euler_step(imc_context* c);
void rk2_step(imc_context* c);
void rk4_step(imc_context* c);

// The double nearest 1/6, the weight of k1 and k4.
constexpr double rk4_one_sixth = 0.16666666666666666;

// slope[i] = (2 * (k2[i] + k3[i]) + k1[i] + k4[i]) * rk4_one_sixth for
// entries [from, n), one at a time. The doubling is the sum of the value
// with itself, the same bits as the product: the processor pays extra for
// a multiplication with a subnormal operand, not for an addition.
inline void rk4_slope_narrow(const double* k1, const double* k2, const double* k3, const double* k4, double* slope,
                             int from, int n) {
    for (int i = from; i < n; ++i) {
        const double s = k2[i] + k3[i];
        slope[i] = (s + s + k1[i] + k4[i]) * rk4_one_sixth;
    }
}

// The same for n >= 8 entries, four at a time where the processor has AVX2.
void rk4_slope_wide(const double* k1, const double* k2, const double* k3, const double* k4, double* slope, int n);

// The slope of an RK4 step from its four stages; slope may be k4 itself
// (each entry is read before it is written). A few entries (a small model)
// are not worth the call.
inline void rk4_slope(const double* k1, const double* k2, const double* k3, const double* k4, double* slope, int n) {
    if (n < 8) return rk4_slope_narrow(k1, k2, k3, k4, slope, 0, n);
    rk4_slope_wide(k1, k2, k3, k4, slope, n);
}

// The fixed-step methods' slopes into c->slope, with the trial step they call:
// trial(k, f, h) leaves in f the derivatives at the state moved h along k.
template <class Trial>
void euler_with(imc_context* c, Trial) {
    for (int i = 0; i < c->n; ++i) c->slope[i] = c->k[i];
}

// The midpoint rule.
template <class Trial>
void rk2_with(imc_context* c, Trial trial) {
    trial(c->k, c->slope, c->h / 2);
}

template <class Trial>
void rk4_with(imc_context* c, Trial trial) {
    const double h = c->h;
    double* k2 = c->vec[0];
    double* k3 = c->vec[1];
    double* k4 = c->vec[2];
    trial(c->k, k2, h / 2);
    trial(k2, k3, h / 2);
    trial(k3, k4, h);
    // b = 1/6, 1/3, 1/3, 1/6: the sum of the stages weighted 1, 2, 2, 1, times 1/6.
    rk4_slope(c->k, k2, k3, k4, c->slope, c->n);
}

double cash_karp_step(imc_context* c, double* h_next);
double rosenbrock_step(imc_context* c, double* h_next);

// The error estimate of an embedded pair: the largest magnitude of e(i),
// relative to the state where the state exceeds 1 in magnitude, times h.
template <class ErrorTerm>
double scaled_error(const imc_context* c, double h, ErrorTerm e) {
    double emax = 1e-100;
    for (int i = 0; i < c->n; ++i) {
        double v = std::fabs(e(i));
        const double y = std::fabs(*c->y[i]);
        if (y > 1.0) v /= y;
        if (v > emax) emax = v;
    }
    return emax * h;
}

// The next proposed step: factor times h, the factor kept in [lo, hi] (a
// NaN factor becomes lo), the step kept in [hmin, hmax] (a NaN step
// becomes hmin).
double next_step(const imc_context* c, double h, double factor, double lo, double hi);
