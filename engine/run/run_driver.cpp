#include "run/run_driver.h"

#include <climits>

#include "engine/numerics.h"
#include "engine/xerr.h"
#include "run/result_rows.h"
#include "run/routines.h"

run_driver::run_driver(model& m, matrix<result_t>& o, model::run_info& i, const PLUGIN_IMETH& meth)
    : mdl(m), out(o), info(i), method(meth), context(m, meth) {}

bool run_driver::halted() {
    if (mdl.stop_on_fpe && fp_read_status() != 0) return true;
    if (mdl.notify_obj && mdl.notify_obj->halt_requested()) return true;
    return mdl.halt.load();
}

void run_driver::count_step() {
    if (info.steps < INT_MAX) ++info.steps;
}

void run_driver::store_row() { ::store_row(mdl, out); }

bool run_driver::advance(double h) { return routines::advance(mdl, h, context.ctx.slope, context.ctx.k); }

remaining_time::remaining_time(model& m) {
    const double stop = system_param(m, model::SS_STOPTIME);
    remaining = stop - m.scalar(m.symbols[model::SS_TIME])->value;
    at_last_row = stop - m.last_out;
    dtout = system_param(m, model::SS_DTOUT);
}

bool remaining_time::advance(double h, double next) {
    const double before = remaining;
    remaining -= h;
    if (!(remaining > 0)) return true;
    if (remaining < before) {
        stalled = 0;
        return false;
    }
    if (!(next > h && next > stalled)) throw xerr("too many time steps required");
    stalled = next;
    return false;
}

bool remaining_time::row_due() {
    if (at_last_row - remaining < dtout) return false;
    at_last_row = remaining;
    return true;
}
