#pragma once
// The slope of a classical RK4 step from its four stages.

// The double nearest 1/6, the weight of k1 and k4.
constexpr double rk4_one_sixth = 0.16666666666666666;

// slope[i] = (2 * (k2[i] + k3[i]) + k1[i] + k4[i]) * rk4_one_sixth for
// entries [from, n), one at a time.
inline void rk4_slope_narrow(const double* k1, const double* k2, const double* k3, const double* k4, double* slope,
                             int from, int n) {
    for (int i = from; i < n; ++i) slope[i] = (2 * (k2[i] + k3[i]) + k1[i] + k4[i]) * rk4_one_sixth;
}

// The same for all n entries, four at a time where the processor has AVX2
// (asked once): the same operations in the same order on each entry, so
// the same bits.
void rk4_slope_wide(const double* k1, const double* k2, const double* k3, const double* k4, double* slope, int n);

// A few entries (a small model) are not worth the call.
inline void rk4_slope(const double* k1, const double* k2, const double* k3, const double* k4, double* slope, int n) {
    if (n < 8)
        rk4_slope_narrow(k1, k2, k3, k4, slope, 0, n);
    else
        rk4_slope_wide(k1, k2, k3, k4, slope, n);
}
