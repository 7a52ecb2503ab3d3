#pragma once
#include "engine/enode.h"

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
