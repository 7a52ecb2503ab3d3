#pragma once
#include "engine/builtin.h"
#include "engine/enode.h"

// A function of one double.
typedef double (*math_fn)(double);
// The code generator's routine that computes a function inline on the top
// of the floating-point stack.
typedef void (codegen::*inline_emitter)();

// A one-argument builtin compiled as a call of `function`.
class fnode_1arg : public f1node {
public:
    fnode_1arg(int start, int end, enode_link a, math_fn f) : f1node(start, end, std::move(a)), function(f) {}
    double eval() override;
    void gencode(codegen& cg) override;

    math_fn function;
};

// A one-argument builtin whose compiled form is emitted inline.
class fnode_inline1 : public fnode_1arg {
public:
    fnode_inline1(int start, int end, enode_link a, math_fn f, inline_emitter e)
        : fnode_1arg(start, end, std::move(a), f), emitter(e) {}
    void gencode(codegen& cg) override;

    inline_emitter emitter;
};

class builtin_1arg : public builtin {
public:
    builtin_1arg(const std::string& name, math_fn f) : builtin(name, 1, 1), function(f) {}
    enode* create(enode_list& args, int start, int end) override;

    math_fn function;
};

class builtin_inline1 : public builtin_1arg {
public:
    // The emitter is one of the code generator's inline routines
    // (codegen::exp, ...); without one, compiled code calls `function`.
    builtin_inline1(const std::string& name, math_fn f, inline_emitter e = nullptr)
        : builtin_1arg(name, f), emitter(e) {}
    enode* create(enode_list& args, int start, int end) override;

    inline_emitter emitter;
};
