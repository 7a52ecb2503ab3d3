/*
 * Turns k, the slope at a step's start, into the slope for the whole step.
 */
#include "run/methods.h"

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
    // Weights 1, 2, 2, 1 over 6, so four equal slopes give that same slope.
    for (int i = 0; i < c->n; ++i) c->slope[i] = (2 * (k2[i] + k3[i]) + c->k[i] + k4[i]) * 0.16666666666666666;
}
