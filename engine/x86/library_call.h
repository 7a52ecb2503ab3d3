#pragma once
// The run-time library's routines called from generated code with the whole
// x87 state kept: how compiled SIN, COS, TAN, EXP, LOGN, LOG10 and ARCTAN
// call the very routines the interpreter calls, so that both give the same
// values and raise the same flags.
//
// engine_call_library is called from generated code, not from C++: st(0)
// holds x and r10 the address of a function double(double) on entry; on
// return st(0) holds the function's value. The rest of the x87 stack (bit
// for bit), the x87 control word and every general register are preserved,
// whatever the alignment of rsp; the function runs with an empty x87 stack
// under the caller's control word, and the exception flags it raises stay
// raised, as the interpreter's call leaves them. The SSE registers are not
// preserved. Nothing may lie below rsp at the call (the
// caller flushes its deferred adjustment first).
extern "C" void engine_call_library();
