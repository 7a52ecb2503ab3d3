#pragma once
#include "builtins/time/hidden_time.h"

// PULSE(v, f, r): a triangle of area v over two nominal steps at f, f + r,
// f + 2r, ...; nothing before f.
class fnode_pulse : public timed<f3node> {
public:
    using timed<f3node>::timed;
    double eval() override;
    void gencode(codegen& cg) override;
};

// The pulse's shape at `since` = TIME - f for repeat r and nominal step s:
// w / (s*s) with w = s - |u - s| and u = fmod(since + r/2, r) - r/2 when w is
// positive, else 0. The value is v times this, interpreted and compiled.
double pulse_shape(double r, double since, double s);
