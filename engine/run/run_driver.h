#pragma once
#include <atomic>

#include "engine/matrix.h"
#include "engine/model.h"
#include "engine/numerics.h"
#include "engine/precision.h"
#include "run/method_context.h"
#include "run/run_plan.h"

// The poll asked before every step: true when the run must stop, that is
// when a floating-point exception was raised (with stop_on_fpe), the
// client's notify object asks to halt, or the model's halt flag is set, in
// that order. What cannot change during a run (stop_on_fpe, the notify
// object) is taken when the run starts, so that the step with nothing to
// stop it costs one status read and one branch.
class halt_poll {
public:
    explicit halt_poll(model& m)
        : halt(m.halt), notify(m.notify_obj), stop_on_fpe(m.stop_on_fpe), always_ask(m.notify_obj ? 1u : 0u) {}

    // With `flags_clear` the caller knows that no exception flag is raised
    // (no step since the last poll could have raised one), and the status
    // is not read.
    bool operator()(bool flags_clear = false) const {
        const unsigned raised = stop_on_fpe && !flags_clear ? fp_exceptions_raised() : 0;
        // The halt flag carries no data with it: a relaxed load suffices.
        const unsigned pending = raised | always_ask | unsigned(halt.load(std::memory_order_relaxed));
        if (__builtin_expect(pending == 0, 1)) return false;
        return raised != 0 || ask_client();
    }

    // Whether every poll calls the client's notify object.
    bool asks_client() const { return always_ask != 0; }

private:
    // The invalid, overflow and divide-by-zero flags raised in the x87 unit
    // or SSE, nonzero when any is (not FPF_ bits): fp_read_status() without
    // the library calls.
    static unsigned fp_exceptions_raised() {
#if defined(__x86_64__)
        const unsigned raised_mask = 0x01u | 0x04u | 0x08u;  // IE, ZE, OE: the same bits in both units
        unsigned short x87;
        unsigned sse;
        // Both to memory: reading the x87 status into AX takes longer.
        __asm__ volatile("fnstsw %0\n\tstmxcsr %1" : "=m"(x87), "=m"(sse) : : "memory");
        return (x87 | sse) & raised_mask;
#else
        return unsigned(fp_read_status());
#endif
    }
    bool ask_client() const {
        if (notify && notify->halt_requested()) return true;
        return halt.load(std::memory_order_relaxed);
    }

    const std::atomic<bool>& halt;
    model::notify* const notify;
    const bool stop_on_fpe;
    const unsigned always_ask;  // 1 with a notify object, whose poll every step calls
};

// What the three drivers share: the method's context (created first, which
// computes the derivatives at the starting state), the halt poll asked
// before every step, the step count and the row store.
class run_driver {
public:
    run_driver(model& m, matrix<result_t>& out, model::run_info& info, const PLUGIN_IMETH& method);
    // Keeps the derivative vector that the header's flows point to in the
    // model, before the method's storage behind it goes.
    ~run_driver();
    run_driver(const run_driver&) = delete;
    run_driver& operator=(const run_driver&) = delete;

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
    const halt_poll halted;
};

// Time still to go and time since the last stored row, kept as the
// variable-step and custom-DT drivers count them down: remaining is
// STOPTIME - TIME, at_last_row STOPTIME - the time of the last row.
struct remaining_time {
    explicit remaining_time(model& m);

    // After a step of h, with `next` the step to come: true when STOPTIME
    // is reached, that is when the time still to go is within a few ulps of
    // STOPTIME or less (no micro-step and no second row at STOPTIME). A step too small to change the remaining time (far from
    // STOPTIME = 0) is let pass while the steps grow past every step taken
    // since the remaining time last changed; otherwise the run would never
    // end, and this raises "too many time steps required".
    bool advance(double h, double next);
    // True when DTOUT has passed since the last stored row; then the row
    // is taken as stored.
    bool row_due();

    double remaining;
    double at_last_row;
    double dtout;
    double stalled = 0;  // the largest step since the remaining time last changed
    double slack;        // a remaining time this small is none

    static constexpr double LAST_STEP_ULPS = 4;
};

// The result rows of a run.

// Before a fresh initialisation, which lays the arrays out anew: the model
// belongs to no run, so there is nothing to continue and no result column.
void forget_run(model& m);

// The result columns of a fresh run: every S_STORE symbol in index order
// with its current values and element count.
void build_result_columns(model& m);

// Appends one row of the stored symbols' current values and remembers the
// time of the row.
void store_row(model& m, matrix<result_t>& out);
