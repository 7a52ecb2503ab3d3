#include "builtins/math_nodes.h"

#include <cmath>

#include "builtins/math_functions.h"

namespace {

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
        if (!std::isgreaterequal(a, v)) v = a;
    }
    return v;
}

double fnode_max::eval() {
    double v = args[0]->eval();
    for (size_t i = 1; i < args.size(); ++i) {
        const double a = args[i]->eval();
        if (std::isgreater(a, v)) v = a;
    }
    return v;
}

double fnode_sum::eval() { return sum_of(args); }

double fnode_mean::eval() { return sum_of(args) / double(args.size()); }

double fnode_mod::eval() {
    const double x = first->eval();
    const double y = second->eval();
    return std::fmod(x, y);
}

double fnode_pi::eval() { return mathfn::pi(); }
