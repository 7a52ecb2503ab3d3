#pragma once

class model;

// The four model routines as a run calls them: the generated code when the
// model has it and its `fast` switch is on, else the interpreter. Both keep
// one contract, so callers never care which ran.
namespace routines {
int init(model& m);
void flows(model& m, double* k);
void trial(model& m, double h, const double* k, double* f);
bool advance(model& m, double h, const double* s, double* k);
}  // namespace routines
