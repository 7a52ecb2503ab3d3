// Variable-step trials by the SSE code, the flags read around each one.
#include "run/sse_trials.h"

#include <algorithm>

#include "run/methods.h"

void set_step_header(model& m, double h, const double* in) {
    datablock_header* hd = m.header();
    hd->step = h;
    hd->flows = const_cast<double*>(in);
}

bool sse_trials::enabled = true;

sse_trials::sse_trials(model& m, int states, const PLUGIN_IMETH& method) : mdl(m), n(states) {
    // The x87 code construction gave back is made again for the first trial
    // left to it.
    if (!enabled || !m.fast || !(m.trial_code || m.step_code_released)) return;
    code = interp::sse_for(m, interp::routine::trial);  // which makes the lists' record
    if (!code) return;
    out.resize(1, n);
    whole_steps = method.variable == cash_karp_step || method.variable == rosenbrock_step;
    m.programs->trials = this;
}

sse_trials::~sse_trials() {
    if (code && mdl.programs) mdl.programs->trials = nullptr;
}

unsigned sse_trials::begin() {
    const unsigned before = mxcsr::read();
    if ((before & ~mxcsr::ALL_FLAGS) != mxcsr::DEFAULT_CONTROL) return REFUSED;
    // Cleared, so that those raised from here on show.
    if (before & mxcsr::CHECKED_FLAGS) mxcsr::write(before & ~mxcsr::CHECKED_FLAGS);
    return before;
}

bool sse_trials::stands(unsigned before) {
    const unsigned after = mxcsr::read();
    if (after & mxcsr::CHECKED_FLAGS) {
        mxcsr::write(before);
        return false;
    }
    if (before & mxcsr::CHECKED_FLAGS) mxcsr::write(after | before);
    return true;
}

bool sse_trials::take(double h, const double* k, double* f) {
    if (off) return false;
    const unsigned before = unchecked ? 0 : begin();
    if (before == REFUSED) return false;
    set_step_header(mdl, h, k);
    // Vectors apart (the Jacobian's trials) take the derivatives directly.
    const bool apart = f + n <= k || k + n <= f;
    double* const to = apart ? f : out.row(0);
    code(h, k, to);
    if (!unchecked && !stands(before)) return false;
    if (!apart) std::copy(to, to + n, f);
    return true;
}
