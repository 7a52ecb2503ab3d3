/*
 * Computes and stores the values of single symbols, scalar or array, in the model's data block.
 * Starting values and recomputed converters go through compute_definition, while NEXT expressions
 * are written to the separate next slots. Scalars are evaluated here; arrays go to element_loop,
 * whose flag picks the definition or the step equations. At a fresh start, reset_stateful must
 * come before the start pass.
 */
#include "run/symbol_actions.h"

#include "engine/model.h"
#include "run/limit_clamp.h"

double* current_values(model& m, symbol& s) {
    return s.is_array() ? m.array(s)->values : &m.scalar(s)->value;
}

double* next_values(model& m, symbol& s) {
    return s.is_array() ? m.array(s)->nexts : &m.scalar(s)->next;
}

void compute_definition(model& m, symbol& s, double* dest, loop_mode mode) {
    if (s.is_array()) {
        element_loop(m, s, dest, false, mode);
    } else {
        const eqn_elem& eq = s.value_eq.front();
        stateful_step(eq, mode);
        *dest = eq.expr->eval();
    }
    limit_clamp(s, dest, s.total_nel());
}

void compute_initial_value(model& m, symbol& s) {
    // A parameter skips both its definition and the LIMIT clamp.
    if (s.flags & S_PARAMETER) {
        scalar_record* r = m.scalar(s);
        r->value = r->param;
        return;
    }
    if (s.is_array()) {
        s.layout_array();
        // Fetched after layout_array, so that the pointer is to the new layout.
        array_record* a = m.array(s);
        for (size_t e = 0; e < s.value_eq.size(); ++e)
            reset_stateful(s.value_eq[e], datablock::range(a, s.ndims, int(e))->count);
        compute_definition(m, s, a->values, loop_mode::start);
    } else {
        reset_stateful(s.value_eq.front(), 1);
        compute_definition(m, s, &m.scalar(s)->value, loop_mode::start);
    }
}

void refresh_flow_converters(model& m) {
    for (symbol* s : m.deriv_list)
        if ((s->flags & S_CONVERTER) && !s->rootfinder) compute_definition(m, *s, current_values(m, *s), loop_mode::evaluate);
}

// Writes the next slot only, so the current values stay readable for other symbols' equations.
void compute_next(model& m, symbol& s) {
    if (s.is_array())
        element_loop(m, s, m.array(s)->nexts, true, loop_mode::evaluate);
    else
        m.scalar(s)->next = s.step_eq.front().expr->eval();
}

void reset_stateful(const eqn_elem& eq, int count) {
    for (fpnode* f : eq.stateful) f->reset(count);
}

void start_step_equations(model& m, symbol& s) {
    if (s.is_array()) {
        array_record* a = m.array(s);
        // An array's ranges are numbered with the definition's equations first: with two value_eq
        // entries, step_eq[0] is reset for the count of range 2.
        const int first = int(s.value_eq.size());
        for (size_t e = 0; e < s.step_eq.size(); ++e)
            reset_stateful(s.step_eq[e], datablock::range(a, s.ndims, first + int(e))->count);
        element_loop(m, s, nullptr, true, loop_mode::start);
    } else {
        const eqn_elem& eq = s.step_eq.front();
        reset_stateful(eq, 1);
        stateful_step(eq, loop_mode::start);
    }
}

void update_step_equations(model& m, symbol& s) {
    if (s.is_array())
        element_loop(m, s, nullptr, true, loop_mode::update);
    else
        stateful_step(s.step_eq.front(), loop_mode::update);
}
