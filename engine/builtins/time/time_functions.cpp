// The builtins of time: INIT, STEP, STEPSIZE, PULSE and SQUAREPULSE, and the
// hidden TIME reference they read.
#include "builtins/time/time_functions.h"

#include <cmath>

#include "engine/model.h"

enode_link hidden_time() { return enode_link(new isnode(-1, -1, int(model::SS_TIME))); }

void init_store(void* block, double x) { *static_cast<double*>(block) = x; }

// The 0 leaves no update arguments, and the update function is null, so only the run start writes
// the value.
fnode_init::fnode_init(int start, int end, enode_list args)
    : fpanode(start, end, std::move(args), 0, sizeof(double), reinterpret_cast<any_fn>(&init_store), nullptr,
              nullptr) {}

double step_value(double time, double t, double h) { return std::isgreaterequal(time, t) ? h : 0.0; }

double fnode_step::eval() {
    const double h = first->eval();
    const double t = second->eval();
    return step_value(time->eval(), t, h);
}

void fnode_stepsize::resolve(model* m, symbol_list*, stateful_list*, symbol*) {
    if (!m) error("builtin cannot be used in this context");
    mdl = m;
}

double fnode_stepsize::eval() {
    if (!mdl) error("builtin cannot be used in this context");
    return mdl->header()->step;
}

double pulse_shape(double r, double since, double s) {
    // fmod keeps the sign of its first operand, so times before f do not wrap into a pulse: with r
    // = 10, since = -9 gives u = -4 - 5 = -9, not 1.
    const double u = std::fmod(since + r / 2, r) - r / 2;
    // w climbs from 0 at u = 0 to s at u = s and is back at 0 at u = 2s. That triangle has area s
    // * s, hence the division below: for s = 0.5 the peak is 2 and the width 1.
    const double w = s - std::fabs(u - s);
    return std::isgreater(w, 0.0) ? w / (s * s) : 0.0;
}

double fnode_pulse::eval() {
    const double r = third->eval();
    const double t = time->eval();
    const double f = second->eval();
    const double v = first->eval();
    // The width follows the header's nominal step, not the step that STEPSIZE returns.
    return v * pulse_shape(r, t - f, mdl->header()->nominal);
}

double squarepulse_value(double time, double t, double d) {
    return std::islessequal(t, time) && std::isless(time, t + d) ? 1.0 : 0.0;
}

double fnode_squarepulse::eval() {
    const double d = second->eval();
    const double t = first->eval();
    return squarepulse_value(time->eval(), t, d);
}
