// The trial's and the advance's SSE code built on two threads at once, at a
// run's first start or ahead of it.
#include "run/sse_pair.h"

#include <exception>

#include "engine/model.h"
#include "model/trial_flows.h"
#include "run/fused_steps.h"
#include "run/interpreter.h"
#include "run/methods.h"
#include "run/sse_steps.h"

namespace interp {

// Measured (the scalar chain, two symbols a reservoir): at 2,000 symbols
// two threads took 0.92 to 0.97 of one thread's 0.6 to 1.1 ms, at 6,000
// 0.54 to 0.99, at 20,000 and more 0.53 to 0.87. The helper starts with
// cold caches and a heap of its own, which a small model's lists do not
// repay.
size_t two_threads_from = 4000;

namespace {

// sse_for, with what it throws kept instead.
sse_routine caught(model& m, routine r, std::exception_ptr& error) noexcept {
    try {
        return sse_for(m, r);
    } catch (...) {
        error = std::current_exception();
        return nullptr;
    }
}

bool one_after_other(model& m, sse_routine (&code)[2]) {
    code[1] = nullptr;
    return (code[0] = sse_for(m, routine::trial)) && (code[1] = sse_for(m, routine::advance));
}

step_list& trial_list(interp_programs& p) { return p.lists[int(routine::trial)][true]; }
step_list& advance_list(interp_programs& p) { return p.lists[int(routine::advance)][false]; }

// Whether the two lists can be built at once, with what both would set up
// on first use and share set up here: the lists' record, checked against
// the layout (so that neither build marks the other's list stale). The
// processor's AVX2 test is a local static, safe to initialise from both.
// The flows a trial stores, which only the trial's list reads, are not
// shared: the callers find them before the trial's build starts.
bool ready_for_two(model& m) {
    if (m.symbols.size() < two_threads_from) return false;
    interp_programs& p = checked_programs(m);
    return !trial_list(p).built && !advance_list(p).built;
}

// One after the other the advance's list is built only where the trial has
// code.
void drop_advance_unless_trial_code(model& m, sse_routine (&code)[2], const std::exception_ptr& trial_error) {
    if (!trial_error && code[0]) return;
    advance_list(*m.programs) = step_list();
    code[1] = nullptr;
}

// The model's method where its steps may be fused (RK2, RK4), else null.
const PLUGIN_IMETH* fused_method(const model& m) {
    const PLUGIN_IMETH* method = model::iml().get(m.method);
    return method && method->fixed != euler_step ? method : nullptr;
}

}  // namespace

// Each build writes its own step_list alone (steps, array equations, code,
// saved values) and otherwise only reads the model: its symbols, trees and
// array records, addresses in its data block, none of which either
// changes. What they would share is set up before either starts
// (ready_for_two); the helper is joined before anything else reads either
// list.
bool sse_pair(model& m, sse_routine (&code)[2]) {
    if (!ready_for_two(m)) return one_after_other(m, code);
    trial_flows::of(m);
    std::exception_ptr trial_error, advance_error;
    helper_thread helper;
    if (!helper.start([&] { code[0] = caught(m, routine::trial, trial_error); })) return one_after_other(m, code);
    code[1] = caught(m, routine::advance, advance_error);
    helper.join();
    drop_advance_unless_trial_code(m, code, trial_error);
    if (trial_error) std::rethrow_exception(trial_error);
    if (advance_error && code[0]) std::rethrow_exception(advance_error);
    return code[1] != nullptr;
}

bool sse_pair_built(model& m) {
    if (!m.programs) return false;
    const step_list &trial = trial_list(*m.programs), &advance = advance_list(*m.programs);
    return trial.built && trial.sse_entry && advance.built && advance.sse_entry;
}

sse_pair_ahead::sse_pair_ahead(model& m) noexcept : mdl(m) {
    // Only for a model whose first start would build these two lists: its
    // runs take fixed steps in SSE code, and no array is laid out at a
    // fresh start (whose layout would make lists built now stale).
    if (!sse_steps::may_take(m)) return;
    for (const symbol& s : m.symbols)
        if (s.is_array()) return;
    try {
        if (!ready_for_two(m)) return;
        // The lists name the reservoirs' places in the state vectors, which
        // without arrays are known now; the first start places them again
        // where they are.
        long long bytes = 0;
        for (symbol& s : m.symbols)
            if (s.flags & S_RESERVOIR) bytes = place_state(m, s, bytes);
        states = int(bytes / 8);
        // Each side on a thread of its own, with the same rules as sse_pair's:
        // the advance's at once, since its list never reads the flows a trial
        // stores, which are found here meanwhile (the caller's generation of
        // the trial needs them next), and the trial's once they are.
        start(1, routine::advance);
        // Without the advance's thread the join would drop the trial's list
        // too: it is not built for nothing.
        if (!started[1]) return;
        trial_flows::of(m);
        start(0, routine::trial);
    } catch (...) {
        // What started is joined and dropped: the first start builds again.
    }
}

void sse_pair_ahead::start(int side, routine r) {
    started[side] = builds[side].start([this, side, r] {
        code[side] = caught(mdl, r, errors[side]);
        if (side == 1) find_advance_touches();
        // The thread that finishes second plans: each side's list and error,
        // and the advance's touches, are written before its decrement, which
        // the other's reads.
        if (unfinished.fetch_sub(1, std::memory_order_acq_rel) == 1) plan_fused();
    });
}

// On the advance's thread, once its list is built: what the plan needs of
// that list alone, found while the trial's build goes on (it mostly
// finishes later).
void sse_pair_ahead::find_advance_touches() noexcept {
    if (errors[1] || !code[1] || !fused_method(mdl)) return;
    try {
        ahead = fused_steps::touches_ahead(mdl, advance_list(*mdl.programs), states);
    } catch (...) {
        ahead.reset();  // the plan finds them itself
    }
}

// The fused steps' order, which the first start would make, for the
// method the model has now.
void sse_pair_ahead::plan_fused() noexcept {
    const PLUGIN_IMETH* method = fused_method(mdl);
    if (errors[0] || errors[1] || !code[0] || !code[1] || !method) return;
    interp_programs& p = *mdl.programs;
    try {
        p.fused = fused_steps::plan(mdl, trial_list(p), advance_list(p), method->fixed == rk4_step, states,
                                    ahead.get());
    } catch (...) {
        // The first start plans again.
    }
    ahead.reset();
}

void sse_pair_ahead::join() noexcept {
    if (!started[0] && !started[1]) return;
    for (helper_thread& b : builds) b.join();
    ahead.reset();
    // A list whose build failed (or whose partner's thread never started)
    // is built again at the first start, which meets any failure there, as
    // without this.
    interp_programs& p = *mdl.programs;
    if (!started[0] || !started[1] || errors[0] || errors[1] || !code[1]) p.fused.reset();
    if (!started[0] || !started[1] || errors[0]) {
        trial_list(p) = step_list();
        advance_list(p) = step_list();
    } else if (errors[1]) {
        advance_list(p) = step_list();
    } else {
        drop_advance_unless_trial_code(mdl, code, nullptr);
    }
    started[0] = started[1] = false;
}

}  // namespace interp
