/*
 * Tabulates the built-in methods, each row filling one of two step-function slots.
 */
#include "run/builtin_methods.h"

#include "run/methods.h"

// The stiff row's 4 and 2 match rosenbrock_step's use of vec[0..3] and mat[0..1].
PLUGIN_IMETH builtin_methods[BUILTIN_METHOD_COUNT] = {
    {"euler", "Euler's Method", euler_step, nullptr, 0, 0, 0},
    {"rk2", "Runge-Kutta 2", rk2_step, nullptr, 0, 0, 0},
    {"rk4", "Runge-Kutta 4", rk4_step, nullptr, 3, 0, 0},
    {"auto", "Auto-stepsize", nullptr, cash_karp_step, 4, 0, IMETH_STATE_POINTERS},
    {"stiff", "Rosenbrock (stiff)", nullptr, rosenbrock_step, 4, 2, IMETH_STATE_POINTERS},
};
