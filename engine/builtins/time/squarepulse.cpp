/*
 * Evaluates SQUAREPULSE over a half-open interval: with t = 2 and d = 3, TIME 5 gives 0.
 */
#include "builtins/time/squarepulse.h"

#include <cmath>

double squarepulse_value(double time, double t, double d) {
    return std::islessequal(t, time) && std::isless(time, t + d) ? 1.0 : 0.0;
}

double fnode_squarepulse::eval() {
    const double d = second->eval();
    const double t = first->eval();
    return squarepulse_value(time->eval(), t, d);
}
