#pragma once
#include "builtins/time/hidden_time.h"

// STEP(h, t): h from TIME t on, 0 before.
class fnode_step : public timed<f2node> {
public:
    using timed<f2node>::timed;
    double eval() override;
    void gencode(codegen& cg) override;
};

// h when time is at or after t, else 0 (also when either is NaN); the
// interpreted and the compiled form.
double step_value(double time, double t, double h);
