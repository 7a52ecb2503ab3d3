// The mathematical builtin nodes: functions of one argument (called or
// compiled inline), MIN, MAX, SUM, MEAN, MOD and PI.
#include "builtins/math_nodes.h"

#include "builtins/fnode_1arg.h"

#include <cmath>

#include "builtins/math_functions.h"

namespace {

// Needs at least one argument, which the table's minimum count of 1 ensures.
double sum_of(const enode_list& args) {
    double s = args[0]->eval();
    for (size_t i = 1; i < args.size(); ++i) s += args[i]->eval();
    return s;
}

}  // namespace

double fnode_min::eval() {
    double v = args[0]->eval();
    for (size_t i = 1; i < args.size(); ++i) {
        const double a = args[i]->eval();
        // The negated test is also true for a NaN, so order matters: min(NaN, 3) is 3, min(3, NaN)
        // is NaN, and min(3, NaN, 5) is 5.
        if (!std::isgreaterequal(a, v)) v = a;
    }
    return v;
}

double fnode_max::eval() {
    double v = args[0]->eval();
    for (size_t i = 1; i < args.size(); ++i) {
        const double a = args[i]->eval();
        // Not the mirror of MIN: max(3, NaN) is 3, but max(NaN, 3) stays NaN.
        if (std::isgreater(a, v)) v = a;
    }
    return v;
}

double fnode_sum::eval() { return sum_of(args); }

double fnode_mean::eval() { return sum_of(args) / double(args.size()); }

double fnode_mod::eval() {
    // Separate statements fix the order of evaluation, which C++ leaves open for the arguments of
    // one call.
    const double x = first->eval();
    const double y = second->eval();
    return std::fmod(x, y);
}

double fnode_pi::eval() { return mathfn::pi(); }

double fnode_1arg::eval() { return function(arg->eval()); }

enode* builtin_1arg::create(enode_list& args, int start, int end) {
    return new fnode_1arg(start, end, std::move(args.at(0)), function);
}

// The function goes along with the emitter because the node's inherited eval() still calls it.
enode* builtin_inline1::create(enode_list& args, int start, int end) {
    return new fnode_inline1(start, end, std::move(args.at(0)), function, emitter);
}
