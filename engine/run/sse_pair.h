#pragma once
// The trial's and the advance's lists and SSE code built on two threads at
// once: at a run's first start, or ahead of it.
#include <atomic>
#include <cstddef>
#include <exception>
#include <memory>

#include "base/helper_thread.h"
#include "run/fused_steps.h"
#include "run/interpreter_program.h"

namespace interp {

// What sse_for gives for the trial and then for the advance, into code[0]
// and code[1]; false when either is null. As one after the other: the
// advance's code (and its list) only where the trial has code, and an
// error of the trial thrown before one of the advance. For a large model
// the two lists are built and translated on two threads at once, each
// the same list and code as sse_for builds alone.
bool sse_pair(model& m, sse_routine (&code)[2]);

// Whether the trial's and the advance's lists are built, each with SSE code.
bool sse_pair_built(model& m);

// The symbols a model needs for sse_pair to build its two lists on two
// threads when neither is built yet: a smaller model's lists take less
// time than a thread's start saves. Tests move it to take one path or the
// other.
extern size_t two_threads_from;

// The two lists sse_pair builds, built ahead on two threads of their own
// while the calling thread goes on (a large model's construction generates
// its x87 routines meanwhile), so that the first run start finds them built,
// as a later start does: the same lists and code. Only for a model of
// two_threads_from symbols or more whose runs take their fixed steps in SSE
// code (sse_steps::may_take) and that has no arrays (which a fresh start lays
// out). Where it starts the builds it finds the trial flows
// (trial_flows::of) on the calling thread meanwhile, and the thread that
// finishes second makes the order of the fused steps (fused_steps) for the
// model's method, as the first start would (the advance's thread first
// finds what that order needs of its own list, fused_steps::touches_ahead).
// Until join() (or destruction) the calling thread must change nothing in
// the model that the lists read, and read neither list. A list whose build failed is dropped,
// so that the first start builds it again and meets the failure there.
class sse_pair_ahead {
public:
    explicit sse_pair_ahead(model& m) noexcept;
    ~sse_pair_ahead() { join(); }
    sse_pair_ahead(const sse_pair_ahead&) = delete;
    sse_pair_ahead& operator=(const sse_pair_ahead&) = delete;
    void join() noexcept;

private:
    void start(int side, routine r);
    void find_advance_touches() noexcept;
    void plan_fused() noexcept;

    model& mdl;
    helper_thread builds[2];  // the trial's, the advance's
    bool started[2] = {false, false};
    sse_routine code[2] = {nullptr, nullptr};
    std::exception_ptr errors[2];
    std::shared_ptr<fused_steps::advance_touches> ahead;  // the advance's thread's, for the plan
    std::atomic<int> unfinished{2};  // builds still running
    int states = 0;                  // the state vectors' entries, as placed
};

}  // namespace interp
