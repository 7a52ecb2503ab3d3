#pragma once
// The functions that compiled code calls for the logical and relational
// operators; each returns 1.0 or 0.0. A NaN operand of a logical operator
// counts as false, as in the interpreter. A comparison with a NaN operand
// gives what the x87 compare reports for unordered operands: "=" 1, "<>" 0,
// "<" 1, "<=" 1, ">" 0, ">=" 0. For "=" and "<>" these are the interpreter's
// values; the four ordering comparisons give the opposite of its values.
double op_not(double a);
double op_and(double a, double b);
double op_or(double a, double b);
double op_eq(double a, double b);
double op_neq(double a, double b);
double op_lt(double a, double b);
double op_lteq(double a, double b);
double op_gt(double a, double b);
double op_gteq(double a, double b);
