/*
 * Bounds the factor, then the step; a NaN fails both >= tests and so takes the lower limit.
 */
#include <cmath>

#include "run/methods.h"

double next_step(const imc_context* c, double h, double factor, double lo, double hi) {
    if (!(factor >= lo)) factor = lo;
    if (factor > hi) factor = hi;
    double next = factor * h;
    if (!(next >= c->hmin)) next = c->hmin;
    if (next > c->hmax) next = c->hmax;
    return next;
}
