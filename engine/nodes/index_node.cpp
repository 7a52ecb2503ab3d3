/*
 * Evaluates a loop index from the data header of the model that resolve() stored beforehand.
 */
#include "engine/enode.h"
#include "engine/model.h"

void fnode_index::resolve(model* m, symbol_list*, stateful_list*, symbol*) {
    if (!m) error("internal error: index not in scope");
    mdl = m;
}

double fnode_index::eval() {
    if (!mdl) error("index not resolved");
    return double(mdl->header()->index[dimension]);
}
