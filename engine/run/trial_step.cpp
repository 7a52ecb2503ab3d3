/*
 * Passes an integration method's trial step on to routines::trial.
 */
#include "engine/model.h"
#include "engine/plugin_imeth.h"
#include "run/routines.h"

void imc_trial_step(model* m, const double* k, double* f, double h) { routines::trial(*m, h, k, f); }
