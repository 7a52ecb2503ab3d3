#include "nodes/operators.h"

#include "engine/precision.h"

double fnode_neg::eval() { return -arg->eval(); }

double fnode_not::eval() { return truth_value(!is_true(arg->eval())); }

double fnode_add::eval() {
    const double a = first->eval();
    return a + second->eval();
}

double fnode_sub::eval() {
    const double a = first->eval();
    return a - second->eval();
}

double fnode_mul::eval() {
    const double a = first->eval();
    return a * second->eval();
}

double fnode_div::eval() {
    const double a = first->eval();
    double b = second->eval();
#if !ENGINE_DOUBLE_BUILD
    if (!std::islessgreater(b, 0.0)) b = 1e-13;
#endif
    return a / b;
}

double fnode_pow::eval() {
    const double a = first->eval();
    return std::pow(a, second->eval());
}

double fnode_lt::eval() {
    const double a = first->eval();
    return truth_value(std::isless(a, second->eval()));
}

double fnode_lteq::eval() {
    const double a = first->eval();
    return truth_value(std::islessequal(a, second->eval()));
}

double fnode_gt::eval() {
    const double a = first->eval();
    return truth_value(!std::islessequal(a, second->eval()));
}

double fnode_gteq::eval() {
    const double a = first->eval();
    return truth_value(!std::isless(a, second->eval()));
}

double fnode_eq::eval() {
    const double a = first->eval();
    return truth_value(!std::islessgreater(a, second->eval()));
}

double fnode_neq::eval() {
    const double a = first->eval();
    return truth_value(std::islessgreater(a, second->eval()));
}

double fnode_and::eval() {
    if (!is_true(first->eval())) return 0.0;
    return truth_value(is_true(second->eval()));
}

double fnode_or::eval() {
    if (is_true(first->eval())) return 1.0;
    return truth_value(is_true(second->eval()));
}

double fnode_cond::eval() { return is_true(first->eval()) ? second->eval() : third->eval(); }
