/*
 * Takes equal steps from one stored row to the next, returning false once halted.
 */
#include "run/run_driver.h"

bool run_driver::run_fixed(const run_plan& plan) {
    const double h = system_param(mdl, model::SS_DT);
    imc_context& c = context.ctx;
    // With first 0 and interval 4, rows are stored after 0, 4 and 8 steps.
    int countdown = plan.first;
    for (int row = 0; row < plan.rows; ++row) {
        for (; countdown > 0; --countdown) {
            if (halted()) return false;
            c.h = h;
            method.fixed(&c);
            advance(h);
            count_step();
        }
        store_row();
        countdown = plan.interval;
    }
    return true;
}
