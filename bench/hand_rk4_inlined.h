#pragma once
// The hand-written RK4 with each model's derivatives written inline in the
// step loop: one function per model, no call through a pointer, built at
// -O3 -march=native -ffp-contract=off (the same arithmetic as the engine's,
// no fused multiply-add). The yardstick of the compiled runs' peak speed.
// The state carries time as its last entry (derivative 1), as the engine's
// does.
#include <vector>

namespace bench::inlined {

// Advance y by `steps` RK4 steps of h; y holds lorenz_states() or
// chain_states() entries.
void lorenz_rk4(std::vector<double>& y, double h, int steps);
// The chain of 100 reservoirs, each equation a statement of its own.
void chain_rk4(std::vector<double>& y, double h, int steps);
// The same chain as one array, one loop over its elements.
void chain_array_rk4(std::vector<double>& y, double h, int steps);

int lorenz_states();
int chain_states();

}  // namespace bench::inlined
