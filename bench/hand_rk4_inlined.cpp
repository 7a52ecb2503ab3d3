// Built at -O3 -march=native -ffp-contract=off (bench/CMakeLists.txt): the
// compiler sees each model's derivatives inside the step loop and keeps a
// small model's stages in registers.
#include "hand_rk4.h"

#include <algorithm>
#include <array>
#include <utility>

namespace bench::inlined {

namespace {

const int LORENZ = 4;       // x, y, z and time
const int CHAIN = 100 + 1;  // the reservoirs and time

// The engine's RK4 with the same operations in the same order: trial
// points y + h*k, the slope (2 (k2 + k3) + k1 + k4) * 1/6, the update
// y + h*slope. Time is the last state, of derivative 1. N is a constant, so
// the loops over the states are the compiler's to unroll or vectorise.
template <int N, class Derivatives>
void rk4(Derivatives f, std::vector<double>& state, double h, int steps) {
    // One block, so that no two vectors lie a multiple of 4 KiB apart (see
    // hand_rk4.cpp).
    alignas(64) double block[6][N];
    double *y = block[0], *k1 = block[1], *k2 = block[2], *k3 = block[3], *k4 = block[4], *point = block[5];
    std::copy(state.begin(), state.end(), y);
    f(y, k1);
    for (int s = 0; s < steps; ++s) {
        for (int i = 0; i < N; ++i) point[i] = y[i] + h / 2 * k1[i];
        f(point, k2);
        for (int i = 0; i < N; ++i) point[i] = y[i] + h / 2 * k2[i];
        f(point, k3);
        for (int i = 0; i < N; ++i) point[i] = y[i] + h * k3[i];
        f(point, k4);
        for (int i = 0; i < N; ++i) y[i] += h * ((2 * (k2[i] + k3[i]) + k1[i] + k4[i]) * 0.16666666666666666);
        f(y, k1);
    }
    std::copy(y, y + N, state.begin());
}

struct lorenz {
    void operator()(const double* y, double* dy) const {
        const double s = 10, r = 28, b = 8.0 / 3;
        dy[0] = s * (y[1] - y[0]);
        dy[1] = y[0] * (r - y[2]) - y[1];
        dy[2] = y[0] * y[1] - b * y[2];
        dy[3] = 1;
    }
};

const double K = 0.5;

// Each reservoir's equation a statement of its own, as the model writes
// them.
struct chain_scalars {
    template <size_t... I>
    static void flows(const double* y, double* dy, std::index_sequence<I...>) {
        ((dy[I + 1] = K * (y[I] - y[I + 1])), ...);
    }
    void operator()(const double* y, double* dy) const {
        dy[0] = -K * y[0];
        flows(y, dy, std::make_index_sequence<CHAIN - 2>());
        dy[CHAIN - 1] = 1;
    }
};

// The reservoirs as one array, one loop over its elements.
struct chain_array {
    void operator()(const double* y, double* dy) const {
        dy[0] = -K * y[0];
        for (int i = 1; i < CHAIN - 1; ++i) dy[i] = K * (y[i - 1] - y[i]);
        dy[CHAIN - 1] = 1;
    }
};

// One trial of the long chain: out = f(y + c*k). Each point is computed
// where a derivative reads it (twice, the same bits), so that the loop has
// no carried value and the compiler vectorises it.
void chain_trial(const double* y, const double* k, double c, double* out, size_t n) {
    out[0] = -K * (y[0] + c * k[0]);
    for (size_t i = 1; i < n - 1; ++i) out[i] = K * ((y[i - 1] + c * k[i - 1]) - (y[i] + c * k[i]));
    out[n - 1] = 1;
}

// The derivatives at y.
void chain_slopes(const double* y, double* out, size_t n) {
    out[0] = -K * y[0];
    for (size_t i = 1; i < n - 1; ++i) out[i] = K * (y[i - 1] - y[i]);
    out[n - 1] = 1;
}

}  // namespace

void chain_arrays_rk4(std::vector<double>& state, double h, int steps) {
    const size_t n = state.size();
    std::vector<double> k1(n), k2(n), k3(n), k4(n);
    double* const y = state.data();
    chain_slopes(y, k1.data(), n);
    for (int s = 0; s < steps; ++s) {
        chain_trial(y, k1.data(), h / 2, k2.data(), n);
        chain_trial(y, k2.data(), h / 2, k3.data(), n);
        chain_trial(y, k3.data(), h, k4.data(), n);
        for (size_t i = 0; i < n; ++i) y[i] += h * ((2 * (k2[i] + k3[i]) + k1[i] + k4[i]) * 0.16666666666666666);
        chain_slopes(y, k1.data(), n);
    }
}

void lorenz_rk4(std::vector<double>& y, double h, int steps) { rk4<LORENZ>(lorenz{}, y, h, steps); }

void chain_rk4(std::vector<double>& y, double h, int steps) { rk4<CHAIN>(chain_scalars{}, y, h, steps); }

void chain_array_rk4(std::vector<double>& y, double h, int steps) { rk4<CHAIN>(chain_array{}, y, h, steps); }

int lorenz_states() { return LORENZ; }

int chain_states() { return CHAIN; }

}  // namespace bench::inlined
