#pragma once
#include "builtins/time/hidden_time.h"

// SQUAREPULSE(t, d): 1 from TIME t for a duration d, else 0.
class fnode_squarepulse : public timed<f2node> {
public:
    using timed<f2node>::timed;
    double eval() override;
    void gencode(codegen& cg) override;
};

// 1 when t <= time < t + d, else 0 (also when any of them is NaN); the
// interpreted and the compiled form.
double squarepulse_value(double time, double t, double d);
