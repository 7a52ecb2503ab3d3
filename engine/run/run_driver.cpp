// The run drivers: the fixed-step, variable-step and custom-DT loops, with
// what they share (the halt poll, the step count, the count-down of the time
// still to go), and the result rows they store.
#include "run/run_driver.h"

#include <climits>
#include <cmath>
#include <limits>

#include "engine/numerics.h"
#include "engine/xerr.h"
#include "engine/model.h"
#include "run/interpreter.h"
#include "run/sse_steps.h"
#include "run/sse_trials.h"

run_driver::run_driver(model& m, matrix<result_t>& o, model::run_info& i, const PLUGIN_IMETH& meth)
    : mdl(m), out(o), info(i), method(meth), context(m, meth), halted(m) {}

run_driver::~run_driver() {
    datablock_header* h = mdl.header();
    if (!h->flows || h->flows == mdl.last_flows.data()) return;
    mdl.last_flows.assign(h->flows, h->flows + context.ctx.n);
    h->flows = mdl.last_flows.data();
}

void run_driver::count_step() {
    if (info.steps < INT_MAX) ++info.steps;
}

void run_driver::store_row() { ::store_row(mdl, out); }

bool run_driver::advance(double h) { return routines::advance(mdl, h, context.ctx.slope, context.ctx.k); }

remaining_time::remaining_time(model& m) {
    const double stop = system_param(m, model::SS_STOPTIME);
    const double time = m.scalar(m.symbols[model::SS_TIME])->value;
    remaining = stop - time;
    // TIME is the sum of the steps, each sum rounded: what is left after the
    // step that should land on STOPTIME may be a few ulps instead of 0.
    slack = LAST_STEP_ULPS * std::numeric_limits<double>::epsilon() * std::fmax(std::fabs(stop), std::fabs(time));
    at_last_row = stop - m.last_out;
    dtout = system_param(m, model::SS_DTOUT);
}

bool remaining_time::advance(double h, double next) {
    const double before = remaining;
    remaining -= h;
    if (!(remaining > slack)) return true;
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

bool run_driver::run_fixed(const run_plan& plan) {
    const double h = system_param(mdl, model::SS_DT);
    imc_context& c = context.ctx;
    sse_steps by_sse(mdl, c, method, h, halted.asks_client());
    const auto step = [&](double* k) {
        c.h = h;
        method.fixed(&c);
        routines::advance(mdl, h, c.slope, k);
    };
    const auto poll = [&](bool flags_clear) { return halted(flags_clear); };
    const auto counted = [&] { count_step(); };
    int countdown = plan.first;
    for (int row = 0; row < plan.rows; ++row) {
        if (!by_sse.take(countdown, step, poll, counted)) return false;
        store_row();
        by_sse.forget_flags();
        countdown = plan.interval;
    }
    return true;
}

bool run_driver::run_variable() {
    remaining_time t(mdl);
    if (!(t.remaining > 0)) return true;
    imc_context& c = context.ctx;
    c.hmin = system_param(mdl, model::SS_DTMIN);
    c.hmax = system_param(mdl, model::SS_DTMAX);
    c.tol = system_param(mdl, model::SS_TOLERANCE);
    c.h = c.hmin;
    sse_trials by_sse(mdl, c.n, method);
    for (;;) {
        if (halted()) return false;
        // The last step lands on STOPTIME.
        if (c.h > t.remaining) c.h = t.remaining;
        const double h = by_sse.step(c.h, [&] { return method.variable(&c, &c.h); });
        advance(h);
        count_step();
        if (t.advance(h, c.h)) {
            store_row();
            return true;
        }
        if (t.row_due()) store_row();
    }
}

namespace {

// A rejected step changes nothing but DT, so the retries follow DT alone:
// when a DT value comes back, they would go round for ever. Brent's cycle
// test finds any repetition keeping one value; a bound on the retries
// covers sequences that take too long to repeat.
class retry_watch {
public:
    explicit retry_watch(double dt) : checkpoint(dt) {}

    void rejected(double dt) {
        if (same(dt, checkpoint) || ++retries > MAX_RETRIES) throw xerr("custom DT retries never succeed");
        if (++since_checkpoint == span) {
            checkpoint = dt;
            span *= 2;
            since_checkpoint = 0;
        }
    }

private:
    static const long MAX_RETRIES = 1L << 20;
    static bool same(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

    double checkpoint;
    long span = 1;
    long since_checkpoint = 0;
    long retries = 0;
};

}  // namespace

bool run_driver::run_custom_dt() {
    remaining_time t(mdl);
    if (!(t.remaining > 0)) return true;
    double& dt = mdl.scalar(mdl.symbols[model::SS_DT])->value;
    imc_context& c = context.ctx;
    for (;;) {
        // Only here: a retry value larger than what remains is used as it is.
        if (dt > t.remaining) dt = t.remaining;
        retry_watch watch(dt);
        double h;
        for (;;) {
            if (halted()) return false;
            h = dt;
            c.h = h;
            method.fixed(&c);
            if (advance(h)) break;
            watch.rejected(dt);
        }
        count_step();
        if (t.advance(h, dt)) {
            store_row();
            return true;
        }
        if (t.row_due()) store_row();
    }
}

void forget_run(model& m) {
    m.nstates = 0;
    m.result_columns.clear();
    m.row_width = 0;
}

void build_result_columns(model& m) {
    m.result_columns.clear();
    m.row_width = 0;
    long long width = 0;
    for (symbol& s : m.symbols) {
        if (!(s.flags & S_STORE)) continue;
        const int n = s.total_nel();
        m.result_columns.push_back(model::result_column{current_values(m, s), n});
        width += n;
    }
    // No row that wide fits a matrix.
    if (width > INT_MAX) throw xerr("matrix::realloc too many rows");
    m.row_width = int(width);
}

void store_row(model& m, matrix<result_t>& out) {
    if (out.rows == out.capacity) out.expand();
    result_t* row = out.row(out.rows);
    for (const model::result_column& c : m.result_columns)
        for (int i = 0; i < c.count; ++i) *row++ = static_cast<result_t>(c.values[i]);
    ++out.rows;
    m.last_out = m.scalar(m.symbols[model::SS_TIME])->value;
}
