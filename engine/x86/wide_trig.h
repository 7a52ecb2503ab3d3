#pragma once
// SIN, COS and TAN of arguments the x87 cannot reduce (|x| >= 2^63: the
// instruction sets C2 and leaves its operand alone), computed by the
// run-time library as the interpreter computes them.
//
// Called from generated code, not from C++: st(0) holds x on entry and the
// function's value on return; the rest of the x87 stack, the x87 control and
// status words and every general register are preserved, whatever the
// alignment of rsp. Nothing may lie below rsp at the call (the caller
// flushes its deferred adjustment first).
extern "C" {
void engine_wide_sin();
void engine_wide_cos();
void engine_wide_tan();
}
