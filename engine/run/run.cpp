// model::run and what it starts from: a fresh initialisation or a
// continuation; the flows at given reservoir values (calc_flows) and the
// progress of a run.
#include <vector>

#include "engine/matrix.h"
#include "engine/model.h"
#include "engine/numerics.h"
#include "engine/xerr.h"
#include "model/codegen_hook.h"
#include "run/run_driver.h"
#include "run/run_plan.h"
#include "run/sse_steps.h"
#include "run/interpreter.h"
#include "run/x87_control.h"

namespace {

void set_nominal_and_progress(model& m, const run_plan& plan) {
    const bool fixed = plan.driver == run_plan::FIXED_STEP;
    m.header()->nominal = system_param(m, fixed ? model::SS_DT : model::SS_DTMAX);
    const double start = system_param(m, model::SS_STARTTIME);
    const double stop = system_param(m, model::SS_STOPTIME);
    if (stop > start) {
        m.progress_scale = 1 / (stop - start);
        m.progress_offset = -start * m.progress_scale;
    } else {
        m.progress_scale = 0;
        m.progress_offset = 1;
    }
}

// A continuation keeps the result columns of the last fresh run and takes
// the parameter values changed since, also in the converters that the
// flows at the starting state read.
void prepare_continuation(model& m, matrix<result_t>& out, const run_plan& plan) {
    if (m.nstates <= 0) throw xerr("no run to continue");
    if (out.cols != m.row_width) throw xerr("matrix dimension mismatch");
    if (plan.driver == run_plan::FIXED_STEP) out.reserve(out.rows + plan.rows);
    for (symbol* s : m.init_list)
        if ((s->flags & S_CONVERTER) && (s->flags & S_PARAMETER)) m.scalar(*s)->value = load_param(m.scalar(*s)->param);
    refresh_flow_converters(m);
}

void start_fresh(model& m, matrix<result_t>& out, model::run_info& info, const run_plan& plan) {
    // Until the initialisation is complete there is nothing to continue.
    forget_run(m);
    const int states = routines::init(m);
    build_result_columns(m);
    out.resize(0, m.row_width);
    info.steps = 0;
    if (plan.driver == run_plan::FIXED_STEP) out.reserve(plan.rows + 1);
    store_row(m, out);
    m.nstates = states;
}

bool drive(model& m, matrix<result_t>& out, model::run_info& info, const run_plan& plan) {
    // A run whose steps the SSE code does not take calls the x87 steps from
    // its start, a plug-in method through frames of its own that nothing
    // may throw through: where construction gave them back, they are made
    // again before any.
    if (m.fast && !sse_steps::may_take(m)) restore_step_routines(m);
    run_driver d(m, out, info, *plan.method);
    switch (plan.driver) {
    case run_plan::CUSTOM_DT:
        return d.run_custom_dt();
    case run_plan::VARIABLE_STEP:
        return d.run_variable();
    default:
        return d.run_fixed(plan);
    }
}

}  // namespace

bool model::run(matrix<result_t>& out, run_info& info, bool resume) {
    halt = false;
    x87_control_guard control(x87_control_guard::RUN_CONTROL_WORD);
    const run_plan plan = plan_run(*this, resume, out.rows);
    set_nominal_and_progress(*this, plan);
    fp_clear_status();
    if (resume)
        prepare_continuation(*this, out, plan);
    else
        start_fresh(*this, out, info, plan);
    const bool completed = drive(*this, out, info, plan);
    out.realloc(out.rows);
    info.fpflags = fp_read_status();
    return completed;
}

double model::progress() const { return scalar(symbols[SS_TIME])->value * progress_scale + progress_offset; }

void model::clear_results() {
    for (symbol& s : symbols) s.flags &= ~uint32_t(S_STORE);
}

namespace {

void check_scalar_reservoirs(int n, symbol** reservoirs) {
    for (int i = 0; i < n; ++i) {
        const symbol& s = *reservoirs[i];
        if (!(s.flags & S_RESERVOIR) || s.is_array()) throw xerr("'" + s.name + "' is not a scalar reservoir");
    }
}

}  // namespace

bool model::calc_flows(int n, symbol** reservoirs, int p, double** values) {
    check_scalar_reservoirs(n, reservoirs);
    fp_clear_status();
    forget_run(*this);
    const int states = interp_init();
    std::vector<double> k(size_t(states > 0 ? states : 0));
    for (int j = 0; j < p; ++j) {
        for (int i = 0; i < n; ++i) scalar(*reservoirs[i])->value = values[i][j];
        refresh_flow_converters(*this);
        interp_flows(k.data());
        for (int i = 0; i < n; ++i) values[i][j] = k[size_t(scalar(*reservoirs[i])->state / 8)];
    }
    return (fp_read_status() & (FPF_INVALID | FPF_OVERFLOW | FPF_DIVBYZERO)) == 0;
}
