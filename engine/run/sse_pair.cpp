// The trial's and the advance's SSE code built on two threads at once.
#include "run/interpreter_program.h"

#include <pthread.h>

#include <exception>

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

// The helper's work, the trial, and what it gives.
struct trial_task {
    explicit trial_task(model& mdl) : m(&mdl) {}
    model* m;
    sse_routine code = nullptr;
    std::exception_ptr error;
};

void* build_trial(void* task) {
    trial_task& t = *static_cast<trial_task*>(task);
    t.code = caught(*t.m, routine::trial, t.error);
    return nullptr;
}

// The calling thread's stack size; 0 when the system does not say.
size_t own_stack_size() {
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) != 0) return 0;
    size_t size = 0;
    if (pthread_attr_getstacksize(&attr, &size) != 0) size = 0;
    pthread_attr_destroy(&attr);
    return size;
}

// The helper, with a stack no smaller than the calling thread's: its walks
// of the trees go as deep as they would on the calling thread. False when
// no thread can be had.
bool start_helper(pthread_t& thread, trial_task& task) {
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) return false;
    size_t size = 0;
    const size_t own = own_stack_size();
    if (pthread_attr_getstacksize(&attr, &size) == 0 && own > size) pthread_attr_setstacksize(&attr, own);
    const bool started = pthread_create(&thread, &attr, build_trial, &task) == 0;
    pthread_attr_destroy(&attr);
    return started;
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
    trial_task trial(m);
    pthread_t helper;
    if (!start_helper(helper, trial)) return one_after_other(m, code);
    std::exception_ptr advance_error;
    code[1] = caught(m, routine::advance, advance_error);
    pthread_join(helper, nullptr);
    code[0] = trial.code;
    if (trial.error || !code[0]) {
        // One after the other the advance's list would not have been built.
        advance = step_list();
        code[1] = nullptr;
        if (trial.error) std::rethrow_exception(trial.error);
        return false;
    }
    if (advance_error) std::rethrow_exception(advance_error);
    return code[1] != nullptr;
}

}  // namespace interp
