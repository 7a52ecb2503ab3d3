// The trial's and the advance's SSE code built on two threads at once.
#include "run/interpreter_program.h"

#include <exception>

#include "base/helper_thread.h"
#include "engine/model.h"
#include "model/trial_flows.h"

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

}  // namespace

bool sse_pair(model& m, sse_routine (&code)[2]) {
    if (m.symbols.size() < two_threads_from) return one_after_other(m, code);
    interp_programs& p = checked_programs(m);
    step_list& advance = p.lists[int(routine::advance)][false];
    if (p.lists[int(routine::trial)][true].built || advance.built) return one_after_other(m, code);
    // The trial's list on a helper thread, the advance's here. Each writes
    // its own step_list alone (steps, array equations, code, saved values)
    // and otherwise only reads the model: its symbols, trees and array
    // records, addresses in its data block, none of which either changes.
    // What the two would set up on first use and share is set up before the
    // helper starts: the lists' record, checked against the layout above
    // (so that neither build marks the other's list stale), and the flows a
    // trial stores; the processor's AVX2 test is a local static, safe to
    // initialise from both. The helper is joined before anything else
    // reads either list.
    trial_flows::of(m);
    std::exception_ptr trial_error, advance_error;
    helper_thread helper;
    if (!helper.start([&] { code[0] = caught(m, routine::trial, trial_error); })) return one_after_other(m, code);
    code[1] = caught(m, routine::advance, advance_error);
    helper.join();
    if (trial_error || !code[0]) {
        // One after the other the advance's list would not have been built.
        advance = step_list();
        code[1] = nullptr;
        if (trial_error) std::rethrow_exception(trial_error);
        return false;
    }
    if (advance_error) std::rethrow_exception(advance_error);
    return code[1] != nullptr;
}

}  // namespace interp
