#include "hand_rk4.h"

#include <algorithm>

namespace bench {
#if defined(HAND_RK4_X87)
namespace x87 {
#elif defined(HAND_RK4_NATIVE)
namespace native {
#endif

void lorenz_derivatives(const double* y, double* dy, int) {
    const double s = 10, r = 28, b = 8.0 / 3;
    dy[0] = s * (y[1] - y[0]);
    dy[1] = y[0] * (r - y[2]) - y[1];
    dy[2] = y[0] * y[1] - b * y[2];
    dy[3] = 1;
}

void chain_derivatives(const double* y, double* dy, int n) {
    const double k = 0.5;
    const int last = n - 1;  // time
    dy[0] = -k * y[0];
    for (int i = 1; i < last; ++i) dy[i] = k * (y[i - 1] - y[i]);
    dy[last] = 1;
}

namespace {

void trial(derivative_fn f, const double* y, const double* k, double h, double* point, double* out, int n) {
    for (int i = 0; i < n; ++i) point[i] = y[i] + h * k[i];
    f(point, out, n);
}

}  // namespace

void hand_rk4(derivative_fn f, std::vector<double>& state, double h, int steps) {
    const int n = int(state.size());
    // The state and the work vectors lie in one block, n doubles apart.
    // Vectors allocated one by one can lie a multiple of 4 KiB apart, where
    // the processor holds loads of one back behind stores to the other: the
    // same code then takes up to twice as long in one process as in another.
    std::vector<double> block(6 * size_t(n));
    double* y = block.data();
    double *k1 = y + n, *k2 = k1 + n, *k3 = k2 + n, *k4 = k3 + n, *point = k4 + n;
    std::copy(state.begin(), state.end(), y);
    f(y, k1, n);
    for (int s = 0; s < steps; ++s) {
        trial(f, y, k1, h / 2, point, k2, n);
        trial(f, y, k2, h / 2, point, k3, n);
        trial(f, y, k3, h, point, k4, n);
        for (int i = 0; i < n; ++i) y[i] += h * ((2 * (k2[i] + k3[i]) + k1[i] + k4[i]) * 0.16666666666666666);
        f(y, k1, n);
    }
    std::copy(y, y + n, state.begin());
}

#if defined(HAND_RK4_X87) || defined(HAND_RK4_NATIVE)
}  // namespace x87 or native
#endif
}  // namespace bench
