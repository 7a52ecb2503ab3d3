// A test plug-in with a whole method table but only one symbol of the
// function pair: its function list has no count, so the engine must not see
// its functions.
#include "engine/plugin.h"

#define PLUGIN_EXPORT __attribute__((visibility("default")))

namespace {

void beta_step(imc_context* c) {
    for (int i = 0; i < c->n; ++i) c->slope[i] = c->k[i];
}

double beta_half(double* args) { return args[0] / 2; }

}  // namespace

extern "C" {
PLUGIN_EXPORT PLUGIN_IMETH plugin_imeth_list[] = {
    {"beta_one", "Beta method (test plug-in)", beta_step, nullptr, 0, 0, 0},
};
PLUGIN_EXPORT int plugin_imeth_count = 1;

PLUGIN_EXPORT PLUGIN_FUNC plugin_func_list[] = {
    {"betahalf", beta_half, 1, 0u},
};
}
