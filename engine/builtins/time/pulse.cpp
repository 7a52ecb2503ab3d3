/*
 * Evaluates PULSE as v times a repeating triangle of unit area.
 */
#include "builtins/time/pulse.h"

#include <cmath>

#include "engine/model.h"

double pulse_shape(double r, double since, double s) {
    // With r = 10 and since = 21, fmod(26, 10) - 5 gives u = 1.
    const double u = std::fmod(since + r / 2, r) - r / 2;
    const double w = s - std::fabs(u - s);
    return std::isgreater(w, 0.0) ? w / (s * s) : 0.0;
}

double fnode_pulse::eval() {
    const double r = third->eval();
    const double t = time->eval();
    const double f = second->eval();
    const double v = first->eval();
    return v * pulse_shape(r, t - f, mdl->header()->nominal);
}
