/*
 * Evaluates STEP by comparing TIME with t at each evaluation, so it keeps no state.
 */
#include "builtins/time/step.h"

#include <cmath>

double step_value(double time, double t, double h) { return std::isgreaterequal(time, t) ? h : 0.0; }

double fnode_step::eval() {
    const double h = first->eval();
    const double t = second->eval();
    return step_value(time->eval(), t, h);
}
