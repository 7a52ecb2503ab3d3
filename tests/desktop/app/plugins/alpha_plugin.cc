// A test plug-in with both tables: two integration methods and two functions.
// Its sources end in .cc so that the test suite's glob of *.cpp leaves them
// to their own library.
#include "engine/plugin.h"

#define PLUGIN_EXPORT __attribute__((visibility("default")))

namespace {

// Euler's slope, under two names, so that the indices of both show.
void alpha_step(imc_context* c) {
    for (int i = 0; i < c->n; ++i) c->slope[i] = c->k[i];
}

double alpha_twice(double* args) { return 2 * args[0]; }
double alpha_sum(double* args) { return args[0] + args[1]; }

}  // namespace

extern "C" {
PLUGIN_EXPORT PLUGIN_IMETH plugin_imeth_list[] = {
    {"alpha_one", "Alpha method one (test plug-in)", alpha_step, nullptr, 0, 0, 0},
    {"alpha_two", "Alpha method two (test plug-in)", alpha_step, nullptr, 0, 0, 0},
};
PLUGIN_EXPORT int plugin_imeth_count = 2;

PLUGIN_EXPORT PLUGIN_FUNC plugin_func_list[] = {
    {"alphatwice", alpha_twice, 1, 0u},
    {"alphasum", alpha_sum, 2, 0u},
};
PLUGIN_EXPORT int plugin_func_count = 2;
}
