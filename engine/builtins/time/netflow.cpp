#include "builtins/time/netflow.h"

#include "engine/symbol.h"
#include "run/netflow.h"

void fnode_netflow::resolve(model* m, symbol_list* deps, stateful_list* stateful, symbol* defined) {
    f1node::resolve(m, deps, stateful, defined);
    inode* ref = dynamic_cast<inode*>(arg.get());
    if (!ref || !ref->sym || !(ref->sym->flags & S_RESERVOIR)) arg->error("argument must be a reservoir");
    reservoir = ref->sym;
    if (ixnode* x = dynamic_cast<ixnode*>(ref)) indexes = &x->indexes;
}

double fnode_netflow::eval() {
    if (!reservoir) arg->error("argument not resolved");
    return netflow(*reservoir->owner, *reservoir, indexes);
}
