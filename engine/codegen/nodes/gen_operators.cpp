// Compiled operators: arithmetic inline, the logical and relational
// operators and pow as calls, IF as a branch.
#include <math.h>

#include <cmath>

#include "nodes/operators.h"
#include "x86/codegen.h"

namespace {

// The functions that compiled code calls for the logical and relational
// operators; each returns 1.0 or 0.0. A NaN operand of a logical operator
// counts as false, as in the interpreter. A comparison with a NaN operand
// gives what the x87 compare reports for unordered operands: "=" 1, "<>" 0,
// "<" 1, "<=" 1, ">" 0, ">=" 0. For "=" and "<>" these are the interpreter's
// values; the four ordering comparisons give the opposite of its values.
// Quiet comparisons throughout: a NaN operand raises no flag.
double op_not(double a) { return truth_value(!is_true(a)); }
double op_and(double a, double b) { return truth_value(is_true(a) && is_true(b)); }
double op_or(double a, double b) { return truth_value(is_true(a) || is_true(b)); }
double op_eq(double a, double b) { return truth_value(!std::islessgreater(a, b)); }
double op_neq(double a, double b) { return truth_value(std::islessgreater(a, b)); }
double op_lt(double a, double b) { return truth_value(!std::isgreaterequal(a, b)); }
double op_lteq(double a, double b) { return truth_value(!std::isgreater(a, b)); }
double op_gt(double a, double b) { return truth_value(std::isgreater(a, b)); }
double op_gteq(double a, double b) { return truth_value(std::isgreaterequal(a, b)); }

void arithmetic(codegen& cg, f2node& n, void (codegen::*op)()) {
    n.first->gencode(cg);
    n.second->gencode(cg);
    (cg.*op)();
}

double power(double a, double b) { return ::pow(a, b); }

}  // namespace

void fnode_add::gencode(codegen& cg) { arithmetic(cg, *this, &codegen::add); }
void fnode_sub::gencode(codegen& cg) { arithmetic(cg, *this, &codegen::sub); }
void fnode_mul::gencode(codegen& cg) { arithmetic(cg, *this, &codegen::mul); }
// A zero denominator is not replaced: compiled code divides plainly.
void fnode_div::gencode(codegen& cg) { arithmetic(cg, *this, &codegen::div); }

void fnode_neg::gencode(codegen& cg) {
    arg->gencode(cg);
    cg.neg();
}

void fnode_pow::gencode(codegen& cg) { cg.call2(*this, power); }
void fnode_not::gencode(codegen& cg) { cg.call1(*this, op_not); }
// Both operands are evaluated: the value is the interpreter's, only flags
// raised by the operand it would skip can differ.
void fnode_and::gencode(codegen& cg) { cg.call2(*this, op_and); }
void fnode_or::gencode(codegen& cg) { cg.call2(*this, op_or); }
void fnode_eq::gencode(codegen& cg) { cg.call2(*this, op_eq); }
void fnode_neq::gencode(codegen& cg) { cg.call2(*this, op_neq); }
void fnode_lt::gencode(codegen& cg) { cg.call2(*this, op_lt); }
void fnode_lteq::gencode(codegen& cg) { cg.call2(*this, op_lteq); }
void fnode_gt::gencode(codegen& cg) { cg.call2(*this, op_gt); }
void fnode_gteq::gencode(codegen& cg) { cg.call2(*this, op_gteq); }

void fnode_cond::gencode(codegen& cg) {
    first->gencode(cg);
    if (cg.all_const(1)) {
        // Only the branch chosen is compiled.
        (is_true(cg.pop_const()) ? second : third)->gencode(cg);
        return;
    }
    int jump = cg.branch_if_zero();
    second->gencode(cg);
    cg.jump_over(jump, true);
    third->gencode(cg);
    cg.join(jump, true);
}
