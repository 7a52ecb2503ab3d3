#include "hand_rk4.h"

namespace bench {
#ifdef HAND_RK4_X87
namespace x87 {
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

void trial(derivative_fn f, const std::vector<double>& y, const std::vector<double>& k, double h,
           std::vector<double>& point, std::vector<double>& out) {
    const int n = int(y.size());
    for (int i = 0; i < n; ++i) point[i] = y[i] + h * k[i];
    f(point.data(), out.data(), n);
}

}  // namespace

void hand_rk4(derivative_fn f, std::vector<double>& y, double h, int steps) {
    const int n = int(y.size());
    std::vector<double> k1(n), k2(n), k3(n), k4(n), point(n);
    f(y.data(), k1.data(), n);
    for (int s = 0; s < steps; ++s) {
        trial(f, y, k1, h / 2, point, k2);
        trial(f, y, k2, h / 2, point, k3);
        trial(f, y, k3, h, point, k4);
        for (int i = 0; i < n; ++i) y[i] += h * ((2 * (k2[i] + k3[i]) + k1[i] + k4[i]) * 0.16666666666666666);
        f(y.data(), k1.data(), n);
    }
}

#ifdef HAND_RK4_X87
}  // namespace x87
#endif
}  // namespace bench
