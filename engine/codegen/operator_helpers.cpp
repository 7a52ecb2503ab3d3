/*
 * Bodies of the operator functions that compiled code calls, built on the shared truth test and
 * the quiet comparison macros.
 */
#include "codegen/operator_helpers.h"

#include <cmath>

#include "nodes/operators.h"

// Quiet comparisons throughout: a NaN operand raises no flag.

double op_not(double a) { return truth_value(!is_true(a)); }
double op_and(double a, double b) { return truth_value(is_true(a) && is_true(b)); }
double op_or(double a, double b) { return truth_value(is_true(a) || is_true(b)); }
double op_eq(double a, double b) { return truth_value(!std::islessgreater(a, b)); }
double op_neq(double a, double b) { return truth_value(std::islessgreater(a, b)); }
// Negating the opposite test, instead of using isless, is what makes an unordered pair true:
// isgreaterequal(NaN, 1) is false, so the result is 1.
double op_lt(double a, double b) { return truth_value(!std::isgreaterequal(a, b)); }
double op_lteq(double a, double b) { return truth_value(!std::isgreater(a, b)); }
double op_gt(double a, double b) { return truth_value(std::isgreater(a, b)); }
double op_gteq(double a, double b) { return truth_value(std::isgreaterequal(a, b)); }
