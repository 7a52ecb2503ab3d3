/*
 * Evaluates operator nodes by walking the tree: operands are evaluated recursively and their
 * values handed to arith, which settles NaN operands and zero denominators. Two-operand nodes keep
 * the first value in a local because C++ leaves the order of argument evaluation open, and the
 * first operand must come first. AND, OR and the conditional test truth themselves, since they may
 * skip an operand.
 */
#include "nodes/operators.h"

double fnode_neg::eval() { return arith::neg(arg->eval()); }

double fnode_not::eval() { return arith::logical_not(arg->eval()); }

double fnode_add::eval() {
    const double a = first->eval();
    return arith::add(a, second->eval());
}

double fnode_sub::eval() {
    const double a = first->eval();
    return arith::sub(a, second->eval());
}

double fnode_mul::eval() {
    const double a = first->eval();
    return arith::mul(a, second->eval());
}

double fnode_div::eval() {
    const double a = first->eval();
    return arith::div(a, second->eval());
}

double fnode_pow::eval() {
    const double a = first->eval();
    return arith::pow(a, second->eval());
}

double fnode_lt::eval() {
    const double a = first->eval();
    return arith::lt(a, second->eval());
}

double fnode_lteq::eval() {
    const double a = first->eval();
    return arith::lteq(a, second->eval());
}

double fnode_gt::eval() {
    const double a = first->eval();
    return arith::gt(a, second->eval());
}

double fnode_gteq::eval() {
    const double a = first->eval();
    return arith::gteq(a, second->eval());
}

double fnode_eq::eval() {
    const double a = first->eval();
    return arith::eq(a, second->eval());
}

double fnode_neq::eval() {
    const double a = first->eval();
    return arith::neq(a, second->eval());
}

// The result is a truth value, not an operand: 3 AND 2 gives 1, 3 AND NaN gives 0.
double fnode_and::eval() {
    if (!is_true(first->eval())) return 0.0;
    return truth_value(is_true(second->eval()));
}

double fnode_or::eval() {
    if (is_true(first->eval())) return 1.0;
    return truth_value(is_true(second->eval()));
}

double fnode_cond::eval() { return is_true(first->eval()) ? second->eval() : third->eval(); }
