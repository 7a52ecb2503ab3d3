#pragma once
#include "engine/enode.h"

// The stateless mathematical builtins of more than one or of no argument.
// Arguments are evaluated from left to right, once each.

// MIN: a later argument replaces the running value when it is less, or when
// the two do not compare (a NaN on either side).
class fnode_min : public fvnode {
public:
    using fvnode::fvnode;
    double eval() override;
    void gencode(codegen& cg) override;
};

// MAX: a later argument replaces the running value only when it is strictly
// greater, so a NaN on either side keeps the running value.
class fnode_max : public fvnode {
public:
    using fvnode::fvnode;
    double eval() override;
    void gencode(codegen& cg) override;
};

class fnode_sum : public fvnode {
public:
    using fvnode::fvnode;
    double eval() override;
    void gencode(codegen& cg) override;
};

class fnode_mean : public fvnode {
public:
    using fvnode::fvnode;
    double eval() override;
    void gencode(codegen& cg) override;
};

// MOD(x, y) = fmod(x, y), the remainder with the sign of x; y = 0 gives NaN.
class fnode_mod : public f2node {
public:
    using f2node::f2node;
    double eval() override;
    void gencode(codegen& cg) override;
};

class fnode_pi : public fnode {
public:
    using fnode::fnode;
    void resolve(model*, symbol_list*, stateful_list*, symbol*) override {}
    int deps(symbol_list&) override { return 0; }
    void symrefs(inode_list&) override {}
    double eval() override;
    void gencode(codegen& cg) override;
};
