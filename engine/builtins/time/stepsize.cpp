/*
 * Reads the step size from the model's header at each evaluation; resolve must store the model
 * first.
 */
#include "builtins/time/stepsize.h"

#include "engine/model.h"

void fnode_stepsize::resolve(model* m, symbol_list*, stateful_list*, symbol*) {
    if (!m) error("builtin cannot be used in this context");
    mdl = m;
}

double fnode_stepsize::eval() {
    if (!mdl) error("builtin cannot be used in this context");
    return mdl->header()->step;
}
