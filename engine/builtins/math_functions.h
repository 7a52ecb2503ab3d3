#pragma once
// The engine's own numeric routines behind the mathematical builtins (the
// rest come from the run-time library). Kept in a namespace so that they do
// not collide with the C library's erf, erfc and rint.
namespace mathfn {

// pi rounded to double.
double pi();
// x rounded to an integer value in the current rounding mode (nearest, ties
// to even, unless changed).
double rint(double x);
// Fitted Chebyshev approximations, good to about 1e-7. A NaN gives NaN.
double erf(double x);
double erfc(double x);
// ln(gamma(x)) in Lanczos form; no check of the argument, so x <= 0 gives
// whatever the formula gives (an infinity or NaN).
double gammaln(double x);
double arcsinh(double x);
double arccosh(double x);  // NaN below 1
double arctanh(double x);  // +-infinity at +-1

}  // namespace mathfn
