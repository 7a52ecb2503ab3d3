#pragma once
// The SSE code of a model's trial and advance as the SSE steps ask for
// both at a run's start: for a large model the two lists are built and
// translated on two threads at once, each the same list and code as
// sse_for builds alone.
#include <cstddef>

#include "run/interpreter_program.h"

namespace interp {

// The symbols a model needs for its two lists to be built on two threads
// when neither is built yet: a smaller model's lists take less time than a
// thread's start saves. Tests move it to take one path or the other.
extern size_t two_threads_from;

// What sse_for gives for the trial and then for the advance, into code[0]
// and code[1]; false when either is null. As one after the other: the
// advance's code (and its list) only where the trial has code, and an
// error of the trial thrown before one of the advance.
bool sse_pair(model& m, sse_routine (&code)[2]);

}  // namespace interp
