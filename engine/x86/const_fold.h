#pragma once
// Constant folding: an operation whose operands are constants on top of the
// operand stack, computed while the code is generated. An operation that
// raises a flag the run reports (invalid, overflow, division by zero) is not
// folded: compiled, it raises the flag at run time as the interpreter's
// evaluation does. Folding leaves the generator's own floating-point
// environment as it was.
class codegen;

// When the top entry is a constant and f of it folds, replaces it by the
// result and returns true.
bool fold_top(codegen& cg, double (*f)(double));
// The same for the top two entries (a below b) and f(a, b).
bool fold_top(codegen& cg, double (*f)(double, double));
