/*
 * Runs the model in variable steps, starting at DTMIN: the method returns the step taken and
 * leaves its next proposal in c.h.
 */
#include "run/run_driver.h"

bool run_driver::run_variable() {
    remaining_time t(mdl);
    // Written negated, so that a NaN also ends the run.
    if (!(t.remaining > 0)) return true;
    imc_context& c = context.ctx;
    c.hmin = system_param(mdl, model::SS_DTMIN);
    c.hmax = system_param(mdl, model::SS_DTMAX);
    c.tol = system_param(mdl, model::SS_TOLERANCE);
    c.h = c.hmin;
    for (;;) {
        if (halted()) return false;
        // The last step lands on STOPTIME.
        if (c.h > t.remaining) c.h = t.remaining;
        const double h = method.variable(&c, &c.h);
        advance(h);
        count_step();
        if (t.advance(h, c.h)) {
            store_row();
            return true;
        }
        if (t.row_due()) store_row();
    }
}
