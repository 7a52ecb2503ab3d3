// A plug-in library as a third party would build it: it includes only the
// plug-in header and calls back into the engine that loads it.
#include "engine/plugin.h"

#define PLUGIN_EXPORT __attribute__((visibility("default")))

extern "C" {
// Steps taken by the plug-in's method, so that tests can see it ran.
PLUGIN_EXPORT int test_plugin_steps = 0;
}

namespace {

// Heun's method: the mean of the slopes at both ends of an Euler step.
void heun_step(imc_context* c) {
    double* end_slope = c->vec[0];
    imc_trial_step(c->model, c->k, end_slope, c->h);
    for (int i = 0; i < c->n; ++i) c->slope[i] = 0.5 * (c->k[i] + end_slope[i]);
    ++test_plugin_steps;
}

double plug_triple(double* args) { return 3 * args[0]; }

// The sum of a whole array argument followed by a scalar one.
double plug_sum_plus(double* args) {
    const PLUGIN_ARRAY* a = plugin_array(args, 1u, 0);
    double s = 0;
    for (int32_t i = 0; i < a->count; ++i) s += a->values[i];
    return s + plugin_scalar(args, 1u, 1);
}

}  // namespace

extern "C" {
PLUGIN_EXPORT PLUGIN_IMETH plugin_imeth_list[] = {
    {"heun", "Heun's method (test plug-in)", heun_step, nullptr, 1, 0, 0},
};
PLUGIN_EXPORT int plugin_imeth_count = 1;

PLUGIN_EXPORT PLUGIN_FUNC plugin_func_list[] = {
    {"plugtriple", plug_triple, 1, 0u},
    {"plugsumplus", plug_sum_plus, 2, 1u},
};
PLUGIN_EXPORT int plugin_func_count = 2;
}
