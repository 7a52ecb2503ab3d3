#include "builtins/time/squarepulse.h"

#include <cmath>

double squarepulse_value(double time, double t, double d) {
    return std::islessequal(t, time) && std::isless(time, t + d) ? 1.0 : 0.0;
}

double fnode_squarepulse::eval() {
    const double d = second->eval();
    const double t = first->eval();
    return squarepulse_value(time->eval(), t, d);
}

enode* builtin_squarepulse::create(enode_list& args, int start, int end) {
    return new fnode_squarepulse(start, end, std::move(args.at(0)), std::move(args.at(1)));
}
