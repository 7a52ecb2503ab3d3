#pragma once
#include <cmath>

#include "engine/enode.h"
#include "engine/precision.h"

// The operator nodes of the equation language. The language has no boolean
// type: relations and logical operators yield 1.0 or 0.0, and a value counts
// as true when it compares unequal to 0, a NaN counting as false. Every
// comparison is a quiet one, so a NaN operand raises no floating-point flag.

inline bool is_true(double v) { return std::islessgreater(v, 0.0); }
inline double truth_value(bool b) { return b ? 1.0 : 0.0; }

// The operators' arithmetic on evaluated operands, shared by the tree walk
// and the interpreter's flat step lists, so that both compute alike.
namespace arith {
inline double add(double a, double b) { return a + b; }
inline double sub(double a, double b) { return a - b; }
inline double mul(double a, double b) { return a * b; }
// In the single-precision build a denominator equal to 0 (or NaN) is
// replaced by 1e-13, as models written for it expect; the double build
// divides plainly.
inline double div(double a, double b) {
#if !ENGINE_DOUBLE_BUILD
    if (!std::islessgreater(b, 0.0)) b = 1e-13;
#endif
    return a / b;
}
inline double pow(double a, double b) { return std::pow(a, b); }
// With a NaN operand "=", ">" and ">=" give 1, while "<>", "<" and "<=" give 0.
inline double lt(double a, double b) { return truth_value(std::isless(a, b)); }
inline double lteq(double a, double b) { return truth_value(std::islessequal(a, b)); }
inline double gt(double a, double b) { return truth_value(!std::islessequal(a, b)); }
inline double gteq(double a, double b) { return truth_value(!std::isless(a, b)); }
inline double eq(double a, double b) { return truth_value(!std::islessgreater(a, b)); }
inline double neq(double a, double b) { return truth_value(std::islessgreater(a, b)); }
inline double neg(double a) { return -a; }
inline double logical_not(double a) { return truth_value(!is_true(a)); }
}  // namespace arith

// -a
class fnode_neg : public f1node {
public:
    using f1node::f1node;
    double eval() override;
    void gencode(codegen& cg) override;
    bool gencode_index(codegen& cg, intop& out) override;
};

// NOT a
class fnode_not : public f1node {
public:
    using f1node::f1node;
    double eval() override;
    void gencode(codegen& cg) override;
};

class fnode_add : public f2node {
public:
    using f2node::f2node;
    double eval() override;
    void gencode(codegen& cg) override;
    bool gencode_index(codegen& cg, intop& out) override;
};

class fnode_sub : public f2node {
public:
    using f2node::f2node;
    double eval() override;
    void gencode(codegen& cg) override;
    bool gencode_index(codegen& cg, intop& out) override;
};

class fnode_mul : public f2node {
public:
    using f2node::f2node;
    double eval() override;
    void gencode(codegen& cg) override;
    bool gencode_index(codegen& cg, intop& out) override;
};

// Division: see arith::div for a zero denominator.
class fnode_div : public f2node {
public:
    using f2node::f2node;
    double eval() override;
    void gencode(codegen& cg) override;
};

class fnode_pow : public f2node {
public:
    using f2node::f2node;
    double eval() override;
    void gencode(codegen& cg) override;
};

// The relations. With a NaN operand "=", ">" and ">=" give 1, while "<>",
// "<" and "<=" give 0.
class fnode_lt : public f2node {
public:
    using f2node::f2node;
    double eval() override;
    void gencode(codegen& cg) override;
};

class fnode_lteq : public f2node {
public:
    using f2node::f2node;
    double eval() override;
    void gencode(codegen& cg) override;
};

class fnode_gt : public f2node {
public:
    using f2node::f2node;
    double eval() override;
    void gencode(codegen& cg) override;
};

class fnode_gteq : public f2node {
public:
    using f2node::f2node;
    double eval() override;
    void gencode(codegen& cg) override;
};

class fnode_eq : public f2node {
public:
    using f2node::f2node;
    double eval() override;
    void gencode(codegen& cg) override;
};

class fnode_neq : public f2node {
public:
    using f2node::f2node;
    double eval() override;
    void gencode(codegen& cg) override;
};

// a AND b: b is evaluated only when a is true.
class fnode_and : public f2node {
public:
    using f2node::f2node;
    double eval() override;
    void gencode(codegen& cg) override;
};

// a OR b: b is evaluated only when a is false.
class fnode_or : public f2node {
public:
    using f2node::f2node;
    double eval() override;
    void gencode(codegen& cg) override;
};

// IF first THEN second ELSE third: only the chosen branch is evaluated.
class fnode_cond : public f3node {
public:
    using f3node::f3node;
    fnode_cond* is_cond() override { return this; }
    double eval() override;
    void gencode(codegen& cg) override;
};
