#include "run/method_context.h"

#include "engine/model.h"
#include "engine/xerr.h"
#include "run/interpreter.h"

namespace {

// The address of every state value: reservoirs in index order, array
// elements in order, each at its place in the state vector.
void collect_state_pointers(model& m, std::vector<double*>& out) {
    for (symbol& s : m.symbols) {
        if (!(s.flags & S_RESERVOIR)) continue;
        if (s.is_array()) {
            array_record* a = m.array(s);
            const int n = s.total_nel();
            for (int i = 0; i < n; ++i) out[size_t(a->state / 8 + i)] = a->values + i;
        } else {
            scalar_record* r = m.scalar(s);
            out[size_t(r->state / 8)] = &r->value;
        }
    }
}

}  // namespace

void check_method(const PLUGIN_IMETH& method) {
    if (!method.fixed && !method.variable) throw xerr("integration method has no step function");
    if (method.nvec < 0 || method.nvec > IMC_MAX_VECTORS || method.nmat < 0 || method.nmat > IMC_MAX_MATRICES)
        throw xerr("integration method needs too many work vectors or matrices");
}

method_context::method_context(model& m, const PLUGIN_IMETH& method) : ctx() {
    const int n = m.nstates;
    // Elements no flow equation covers never have their entries written:
    // their flows are 0, in every work vector, as the rows start.
    work.resize(method.nvec + 2, n);
    for (int i = 0; i < method.nvec; ++i) ctx.vec[i] = work.row(i);
    ctx.k = work.row(method.nvec);
    ctx.slope = work.row(method.nvec + 1);
    for (int i = 0; i < method.nmat; ++i) ctx.mat[i].alloc(n);
    if (method.flags & IMETH_STATE_POINTERS) {
        state_ptrs.assign(size_t(n), nullptr);
        collect_state_pointers(m, state_ptrs);
        ctx.y = state_ptrs.data();
    }
    ctx.n = n;
    ctx.model = &m;
    routines::flows(m, ctx.k);
}
