/*
 * Finds a reservoir's flow by its place in the state vector, a byte offset divided by 8.
 */
#include "run/netflow.h"

#include "engine/model.h"
#include "engine/numerics.h"

double netflow(model& m, const symbol& reservoir, const enode_list* indexes) {
    const datablock_header* h = m.header();
    if (!h->flows) return 0.0;
    if (!reservoir.is_array()) return h->step * h->flows[m.scalar(reservoir)->state / 8];
    const array_record* a = m.array(reservoir);
    // As unsigned, a negative offset becomes huge, so one comparison rejects both ends.
    const uint64_t e = uint64_t(reservoir.element_offset(*indexes));
    if (e >= uint64_t(a->bytes / 8)) return NaN();
    return h->step * h->flows[a->state / 8 + int64_t(e)];
}
