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
