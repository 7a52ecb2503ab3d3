#include "engine/enode.h"

// The model takes a stock definition apart before anything is resolved; a
// placeholder still in a tree stands where no stock may be defined.
void fnode_placeholder::resolve(model*, symbol_list*, stateful_list*, symbol*) {
    error("builtin cannot be used in this context");
}
