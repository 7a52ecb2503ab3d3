#pragma once
// The same fixed-step RK4 written by hand: the practical limit of a design
// that evaluates a model's derivatives through a function pointer. The state
// carries time as its last entry (derivative 1), as the engine's does.
#include <vector>

namespace bench {

// dy = f(y) for n states.
typedef void (*derivative_fn)(const double* y, double* dy, int n);

void lorenz_derivatives(const double* y, double* dy, int n);
void chain_derivatives(const double* y, double* dy, int n);

// Advances y (n states) by `steps` RK4 steps of h; the work vectors are
// allocated once.
void hand_rk4(derivative_fn f, std::vector<double>& y, double h, int steps);

// The same source compiled for the x87 unit (-mfpmath=387), whose
// arithmetic the engine's generated code uses: what this processor gives
// for that design with the compiler's own code.
namespace x87 {
void lorenz_derivatives(const double* y, double* dy, int n);
void chain_derivatives(const double* y, double* dy, int n);
void hand_rk4(derivative_fn f, std::vector<double>& y, double h, int steps);
}  // namespace x87

// The same source at -O3 -march=native -ffp-contract=off: the compiler's
// best code for this processor with the same arithmetic.
namespace native {
void lorenz_derivatives(const double* y, double* dy, int n);
void chain_derivatives(const double* y, double* dy, int n);
void hand_rk4(derivative_fn f, std::vector<double>& y, double h, int steps);
}  // namespace native

}  // namespace bench

// The yardstick of the compiled runs' peak speed (hand_rk4_inlined.cpp):
// each model's derivatives written inline in the step loop, one function
// per model, no call through a pointer, built at -O3 -march=native
// -ffp-contract=off (the same arithmetic as the engine's, no fused
// multiply-add).
namespace bench::inlined {

// Advance y by `steps` RK4 steps of h; y holds lorenz_states() or
// chain_states() entries.
void lorenz_rk4(std::vector<double>& y, double h, int steps);
// The chain of 100 reservoirs, each equation a statement of its own.
void chain_rk4(std::vector<double>& y, double h, int steps);
// The same chain as one array, one loop over its elements.
void chain_array_rk4(std::vector<double>& y, double h, int steps);
// The chain of y.size() - 1 reservoirs (time last) over plain arrays of
// any length, stage by stage: a loop for each trial (its point and its
// derivatives), one for the advance, one for the derivatives at the new
// state. The yardstick of the large compiled chains, whose arrays leave
// the caches.
void chain_arrays_rk4(std::vector<double>& y, double h, int steps);

int lorenz_states();
int chain_states();

}  // namespace bench::inlined

