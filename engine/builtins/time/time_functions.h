#pragma once
// The builtins of time: the hidden TIME reference and the timed node base,
// INIT, STEP, STEPSIZE, PULSE and SQUAREPULSE.
#include <utility>

#include "engine/enode.h"

// The TIME reference that PULSE, STEP, SQUAREPULSE and DELAY add to their
// arguments: by symbol index, without a name and without text, so that its
// errors carry no position.
enode_link hidden_time();

// A function node of base Base (f2node, f3node) that also reads TIME through
// a hidden reference it owns. It needs a model, which it remembers.
template <class Base>
class timed : public Base {
public:
    template <class... Args>
    timed(int start, int end, Args&&... args)
        : Base(start, end, std::forward<Args>(args)...), time(hidden_time()), mdl(nullptr) {}

    void resolve(model* m, symbol_list* deps, stateful_list* stateful, symbol* defined) override {
        Base::resolve(m, deps, stateful, defined);
        if (!m) this->error("builtin cannot be used in this context");
        time->resolve(m, deps, stateful, defined);
        mdl = m;
    }

    int deps(symbol_list& out) override {
        const int a = Base::deps(out);
        return time->deps(out) | a;
    }

    enode_link time;
    model* mdl;
};

// INIT(x): x as it was at run start, for the whole run. It does not make
// its equation vary.
class fnode_init : public fpanode {
public:
    fnode_init(int start, int end, enode_list args);
    int deps(symbol_list&) override { return 0; }
};

// Stores x as the node's value.
void init_store(void* block, double x);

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

// STEPSIZE: the step size of the routine now evaluating the model (0 at run
// start). It varies by itself.
class fnode_stepsize : public fnode {
public:
    fnode_stepsize(int start, int end) : fnode(start, end), mdl(nullptr) {}
    void resolve(model* m, symbol_list* deps, stateful_list* stateful, symbol* defined) override;
    int deps(symbol_list&) override { return 1; }
    void symrefs(inode_list&) override {}
    double eval() override;
    void gencode(codegen& cg) override;

    model* mdl;
};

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
