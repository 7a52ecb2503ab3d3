/*
 * Computes NETFLOW as the step times the reservoir's entry in the flow vector. resolve must run
 * before eval, since it checks the argument and stores the symbol and index expressions that eval
 * reads.
 */
#include "builtins/time/netflow.h"

#include "engine/model.h"
#include "engine/numerics.h"
#include "engine/symbol.h"

double netflow(model& m, const symbol& reservoir, const enode_list* indexes) {
    const datablock_header* h = m.header();
    if (!h->flows) return 0.0;
    // state is a byte offset, so 24 selects flows[3].
    if (!reservoir.is_array()) return h->step * h->flows[m.scalar(reservoir)->state / 8];
    const array_record* a = m.array(reservoir);
    const uint64_t e = uint64_t(reservoir.element_offset(*indexes));
    // As an unsigned number a negative offset becomes huge, so one test refuses both ends.
    if (e >= uint64_t(a->bytes / 8)) return NaN();
    return h->step * h->flows[a->state / 8 + int64_t(e)];
}

void fnode_netflow::resolve(model* m, symbol_list* deps, stateful_list* stateful, symbol* defined) {
    f1node::resolve(m, deps, stateful, defined);
    inode* ref = dynamic_cast<inode*>(arg.get());
    if (!ref || !ref->sym || !(ref->sym->flags & S_RESERVOIR)) arg->error("argument must be a reservoir");
    reservoir = ref->sym;
    if (m) m->reads_flows = true;
    if (ixnode* x = dynamic_cast<ixnode*>(ref)) indexes = &x->indexes;
}

double fnode_netflow::eval() {
    if (!reservoir) arg->error("argument not resolved");
    return netflow(*reservoir->owner, *reservoir, indexes);
}
