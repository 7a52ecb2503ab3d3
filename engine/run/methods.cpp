// The method list (the built-in methods first, then those of plug-ins), the
// fixed-step methods Euler, RK2 and RK4, and the trial step that every method
// calls.
#include "run/methods.h"

#include "engine/cstring.h"
#include "engine/model.h"
#include "engine/plugin_imeth.h"
#include "run/interpreter.h"
#include "run/rk4_slope.h"

PLUGIN_IMETH builtin_methods[BUILTIN_METHOD_COUNT] = {
    {"euler", "Euler's Method", euler_step, nullptr, 0, 0, 0},
    {"rk2", "Runge-Kutta 2", rk2_step, nullptr, 0, 0, 0},
    {"rk4", "Runge-Kutta 4", rk4_step, nullptr, 3, 0, 0},
    {"auto", "Auto-stepsize", nullptr, cash_karp_step, 4, 0, IMETH_STATE_POINTERS},
    {"stiff", "Rosenbrock (stiff)", nullptr, rosenbrock_step, 4, 2, IMETH_STATE_POINTERS},
};

model::IMethList::IMethList() {
    list.reserve(BUILTIN_METHOD_COUNT);
    add(builtin_methods, BUILTIN_METHOD_COUNT);
}

void model::IMethList::add(PLUGIN_IMETH* records, int count) {
    for (int i = 0; i < count; ++i) list.push_back(records + i);
}

int model::IMethList::find(const std::string& name) const {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]->name && cstring::cmp(name, list[i]->name) == 0) return int(i);
    return -1;
}

PLUGIN_IMETH* model::IMethList::get(int index) const {
    return index >= 0 && index < size() ? list[size_t(index)] : nullptr;
}

model::IMethList& model::iml() {
    static IMethList methods;
    return methods;
}

void euler_step(imc_context* c) {
    for (int i = 0; i < c->n; ++i) c->slope[i] = c->k[i];
}

// The midpoint rule.
void rk2_step(imc_context* c) { imc_trial_step(c->model, c->k, c->slope, c->h / 2); }

void rk4_step(imc_context* c) {
    const double h = c->h;
    double* k2 = c->vec[0];
    double* k3 = c->vec[1];
    double* k4 = c->vec[2];
    imc_trial_step(c->model, c->k, k2, h / 2);
    imc_trial_step(c->model, k2, k3, h / 2);
    imc_trial_step(c->model, k3, k4, h);
    // b = 1/6, 1/3, 1/3, 1/6: the sum of the stages weighted 1, 2, 2, 1, times 1/6.
    rk4_slope(c->k, k2, k3, k4, c->slope, c->n);
}

void imc_trial_step(model* m, const double* k, double* f, double h) { routines::trial(*m, h, k, f); }
