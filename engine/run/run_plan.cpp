/*
 * Turns the model's settings into a run_plan or throws at the first setting that fails. The method
 * is looked up first, then the time span and the output settings are checked, and the driver
 * follows from custom_dt and the kind of method. Only the fixed-step branch fills in row and step
 * counts, since the other two loops count down the remaining time. model::run plans before it
 * discards the previous run, so a failed check leaves the earlier rows in place.
 */
#include "run/run_plan.h"

#include <climits>
#include <cmath>

#include "engine/model.h"
#include "engine/numerics.h"
#include "engine/xerr.h"
#include "run/method_context.h"

namespace {

void require(bool ok, const char* message) {
    if (!ok) throw xerr(message);
}

// The comparisons are written so that a NaN parameter fails them.
void check_time_span(model& m, bool resume) {
    const double start = system_param(m, model::SS_STARTTIME);
    const double stop = system_param(m, model::SS_STOPTIME);
    if (!resume) {
        // A NaN on either side passes this test, so the isnan checks catch it.
        require(!(start > stop), "STOPTIME must be greater than or equal to STARTTIME");
        require(!std::isnan(start), "STARTTIME must be a number");
    }
    require(!std::isnan(stop), "STOPTIME must be a number");
}

void check_variable_step(model& m) {
    const double dtmin = system_param(m, model::SS_DTMIN);
    const double dtmax = system_param(m, model::SS_DTMAX);
    require(dtmin > 0, "DTMIN must be greater than zero");
    require(dtmax >= dtmin, "DTMAX must be greater than or equal to DTMIN");
    require(system_param(m, model::SS_TOLERANCE) > 0, "TOLERANCE must be greater than zero");
}

// A quotient rounded to the nearest integer (halves to even) and checked
// against an upper bound; NaN counts as above it.
int rounded_count(double quotient, int limit, const char* message) {
    const double r = std::nearbyint(quotient);
    require(r <= limit, message);
    // A STOPTIME already behind the last row gives a negative quotient, hence no rows.
    return r < 0 ? 0 : int(r);
}

void plan_fixed_step(model& m, bool resume, int stored_rows, run_plan& plan) {
    const double dt = system_param(m, model::SS_DT);
    require(dt > 0, "DT must be greater than zero");
    const double dtout = system_param(m, model::SS_DTOUT);
    int n = rounded_count(dtout / dt, INT_MAX, "DTOUT too large relative to DT");
    // DTOUT of 0 stores a row at every step.
    if (n == 0) n = 1;
    double from;
    int limit;
    if (resume) {
        from = m.last_out;
        // A halted run may have stopped between rows: with n = 4, DT = 0.25 and TIME 0.5 past the
        // last row, 2 steps remain.
        plan.first = n - round_int((m.scalar(m.symbols[model::SS_TIME])->value - m.last_out) / dt);
        limit = INT_MAX - stored_rows;
    } else {
        from = system_param(m, model::SS_STARTTIME);
        plan.first = n;
        // One row is kept free for the starting state.
        limit = INT_MAX - 1;
    }
    plan.interval = n;
    const double stop = system_param(m, model::SS_STOPTIME);
    // Divides by the real row spacing, not DTOUT: DT 0.3 and DTOUT 1 give n = 3, so a span of 9
    // takes 10 rows.
    plan.rows = rounded_count((stop - from) / (n * dt), limit, "too many time steps required");
}

}  // namespace

double system_param(model& m, int index) { return load_param(m.symbols[size_t(index)].param()); }

run_plan plan_run(model& m, bool resume, int stored_rows) {
    run_plan plan;
    plan.method = model::iml().get(m.method);
    require(plan.method != nullptr, "invalid integration method name");
    check_method(*plan.method);
    const bool variable = plan.method->fixed == nullptr;
    check_time_span(m, resume);
    require(system_param(m, model::SS_DTOUT) >= 0, "DTOUT must be greater than or equal to zero");
    if (m.nroots > 0) require(system_param(m, model::SS_ROOTTOL) > 0, "ROOTTOL must be greater than zero");
    if (m.custom_dt) {
        // The custom-DT loop calls method->fixed, which is null here.
        require(!variable, "Cannot use variable stepsize integration method with custom DT");
        require(system_param(m, model::SS_DTMAX) > 0, "DTMAX must be greater than zero");
        plan.driver = run_plan::CUSTOM_DT;
    } else if (variable) {
        check_variable_step(m);
        plan.driver = run_plan::VARIABLE_STEP;
    } else {
        plan_fixed_step(m, resume, stored_rows, plan);
    }
    return plan;
}
