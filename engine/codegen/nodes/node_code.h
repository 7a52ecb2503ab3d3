#pragma once
// What the nodes' code generation shares: call arguments pushed last to
// first, and the range check of an element number.
#include <cstddef>

#include "engine/enode.h"
#include "x86/insn.h"

// Arguments of a call compiled one by one from the last to the first, each
// pushed as a call argument as soon as it is computed, so that the first
// lies at the lowest address and the machine stack, not the x87 registers,
// holds the ones already done.


class codegen;

// Returns the bytes pushed (8 per argument).
int push_args_reversed(codegen& cg, enode* const* args, size_t n);
int push_args_reversed(codegen& cg, const enode_list& args);

// The range check of an element number that index code left in eax: at or
// above the limit (negative numbers too, compared unsigned) the value is the
// NaN that raises invalid, as in the interpreter.

class codegen;
class symbol;

// Emits `compare` (eax against the limit) and the out-of-range path, which
// leaves the NaN in st(0). The code that follows is the in-range path; it
// ends with codegen::join(handle, true) once its value is on the operand
// stack.
int nan_unless_below(codegen& cg, const insn& compare);

// The same check of the element s[indexes] against s's byte count; eax
// holds the element's byte offset on the in-range path.
int nan_unless_element(codegen& cg, const symbol& s, const enode_list& indexes);
