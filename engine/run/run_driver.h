#pragma once
#include "engine/matrix.h"
#include "engine/model.h"
#include "engine/precision.h"
#include "run/method_context.h"
#include "run/run_plan.h"

// What the three drivers share: the method's context (created first, which
// computes the derivatives at the starting state), the halt poll asked
// before every step, the step count and the row store.
class run_driver {
public:
    run_driver(model& m, matrix<result_t>& out, model::run_info& info, const PLUGIN_IMETH& method);

    // True when the run must stop: a floating-point exception was raised
    // (with stop_on_fpe), the client's notify object asks to halt, or the
    // model's halt flag is set.
    bool halted();
    void count_step();
    void store_row();
    // Advances the model by h along the method's slope; false when a custom
    // DT rejected the step.
    bool advance(double h);

    // The whole run: the fixed-step, variable-step or custom-DT loop. False
    // when halted.
    bool run_fixed(const run_plan& plan);
    bool run_variable();
    bool run_custom_dt();

    model& mdl;
    matrix<result_t>& out;
    model::run_info& info;
    const PLUGIN_IMETH& method;
    method_context context;
};

// Time still to go and time since the last stored row, kept as the
// variable-step and custom-DT drivers count them down: remaining is
// STOPTIME - TIME, at_last_row STOPTIME - the time of the last row.
struct remaining_time {
    explicit remaining_time(model& m);

    // After a step of h: true when STOPTIME is reached. Raises "too many
    // time steps required" when the step leaves the remaining time
    // unchanged, which would never end.
    bool advance(double h);
    // True when DTOUT has passed since the last stored row; then the row
    // is taken as stored.
    bool row_due();

    double remaining;
    double at_last_row;
    double dtout;
};
