#pragma once
// The range check of an element number that index code left in eax: at or
// above the limit (negative numbers too, compared unsigned) the value is the
// NaN that raises invalid, as in the interpreter.
#include "x86/insn.h"
#include "engine/enode.h"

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
