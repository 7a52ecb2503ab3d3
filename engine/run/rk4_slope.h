#pragma once
// The slope of a classical RK4 step from its four stages.

// slope[i] = (2 * (k2[i] + k3[i]) + k1[i] + k4[i]) / 6 (times the double
// nearest 1/6) for n entries. Where the processor has AVX2 (asked once),
// four entries at a time: the same operations in the same order on each
// entry, so the same bits.
void rk4_slope(const double* k1, const double* k2, const double* k3, const double* k4, double* slope, int n);
