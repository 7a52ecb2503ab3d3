/*
 * Evaluates a GRAPH table by interpolating between its points at the argument's value.
 */
#include "lookup/gnode.h"

gnode::gnode(int start, int end, enode_link a, points p)
    : f1node(start, end, std::move(a)), interp(RCPtr<XYDataset>(new gdata(std::move(p)))) {}

void gnode::resolve(model* m, symbol_list* deps, stateful_list* stateful, symbol* defined) {
    arg->resolve(m, deps, stateful, defined);
    if (!stateful) error("builtin cannot be used in this context");
    stateful->push_back(this);
}

double gnode::eval() { return interp(arg->eval()); }

// Widens the search bracket to the whole table again: 0 to 4 for five points.
void gnode::reset(int) { interp.reset(); }
