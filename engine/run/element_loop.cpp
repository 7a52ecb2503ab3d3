// The interpreter's element loop over an array's equations, and the per-element
// steps of an equation's stateful nodes.
#include "run/element_loop.h"

#include "engine/model.h"

void stateful_step(const eqn_elem& eq, loop_mode mode) {
    if (mode == loop_mode::evaluate) return;
    for (fpnode* f : eq.stateful) {
        fpanode* node = f->as_stepped();
        if (!node) continue;
        if (mode == loop_mode::start)
            node->start_element();
        else
            node->update();
    }
}

void element_loop(model& m, symbol& s, double* dest, bool step, loop_mode mode) {
    const eqn_store& store = step ? s.step_eq : s.value_eq;
    element_walk::walk(m, s, dest, step, mode, [&store](size_t e) { return store[e].expr->eval(); });
}
