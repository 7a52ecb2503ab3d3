#pragma once
// The built-in fixed-step methods once more under method records of their
// own ("euler_x87", "rk2_x87", "rk4_x87"), which the SSE steps do not take:
// the x87 code's results, to hold the SSE steps' results to.
#include "engine/model.h"
#include "run/methods.h"

namespace x87_steps {

inline void euler_by_x87(imc_context* c) { euler_step(c); }
inline void rk2_by_x87(imc_context* c) { rk2_step(c); }
inline void rk4_by_x87(imc_context* c) { rk4_step(c); }

inline void register_methods() {
    static PLUGIN_IMETH methods[] = {
        {"euler_x87", "Euler's Method, x87 steps", euler_by_x87, nullptr, 0, 0, 0},
        {"rk2_x87", "Runge-Kutta 2, x87 steps", rk2_by_x87, nullptr, 0, 0, 0},
        {"rk4_x87", "Runge-Kutta 4, x87 steps", rk4_by_x87, nullptr, 3, 0, 0},
    };
    static const bool added = (model::iml().add(methods, 3), true);
    (void)added;
}

}  // namespace x87_steps
