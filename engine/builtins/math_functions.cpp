/*
 * Computes the error functions, log gamma and the inverse hyperbolic functions from fits and
 * logarithms. erf and erfc share one fit for non-negative arguments and reach the negative ones by
 * symmetry.
 */
#include "builtins/math_functions.h"

#include <cmath>

namespace mathfn {

namespace {

// erfc for x >= 0.
double erfc_fit(double x) {
    // Maps x from 0 upwards into (0, 1], the range of the polynomial: x = 0 gives 1, x = 2 gives
    // 0.5.
    const double t = 1.0 / (1.0 + 0.5 * x);
    return t * std::exp(-x * x - 1.26551223 +
                        t * (1.00002368 +
                             t * (0.37409196 +
                                  t * (0.09678418 +
                                       t * (-0.18628806 +
                                            t * (0.27886807 +
                                                 t * (-1.13520398 +
                                                      t * (1.48851587 + t * (-0.82215223 + t * 0.17087277)))))))));
}

// A NaN takes the branch for negative arguments; the quiet comparison
// raises no flag of its own.
bool not_negative(double x) { return std::isgreaterequal(x, 0.0); }

}  // namespace

double pi() { return 3.141592653589793238462643383279502884; }

double rint(double x) { return std::rint(x); }

// Uses erfc(-x) = 2 - erfc(x), as the fit holds only from 0 up.
double erfc(double x) { return not_negative(x) ? erfc_fit(x) : 2.0 - erfc_fit(-x); }

double erf(double x) { return not_negative(x) ? 1.0 - erfc_fit(x) : erfc_fit(-x) - 1.0; }

double gammaln(double x) {
    const double ser = 1.000000000190015 + 76.18009172947146 / (x + 1) - 86.50532032941678 / (x + 2) +
                       24.01409824083091 / (x + 3) - 1.231739572450155 / (x + 4) +
                       0.001208650973866179 / (x + 5) - 5.395239384953e-06 / (x + 6);
    const double tmp = x + 5.5;
    // Dividing by x turns gamma(x + 1) into gamma(x). Working in logarithms avoids overflow where
    // gamma itself exceeds a double.
    return (x + 0.5) * std::log(tmp) - tmp + std::log(2.5066282746310007 * ser / x);
}

double arcsinh(double x) {
    // Taken on |x| with the sign restored after, because x + sqrt(x*x + 1) cancels for large
    // negative x.
    const double r = std::log(std::fabs(x) + std::sqrt(x * x + 1));
    return std::isless(x, 0.0) ? -r : r;
}

double arccosh(double x) { return std::log(x + std::sqrt(x * x - 1)); }

double arctanh(double x) { return 0.5 * (std::log(1 + x) - std::log(1 - x)); }

}  // namespace mathfn
