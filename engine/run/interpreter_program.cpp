// The loop that runs an interpreted routine's flat step list, and the lists
// a model keeps: built on first use, stale after a fresh run start.
#include "run/interpreter_program.h"

#include "engine/model.h"
#include "engine/numerics.h"
#include "engine/symbol.h"
#include "nodes/operators.h"
#include "run/interpreter.h"

void interp_programs_release::operator()(interp_programs* p) const { delete p; }

namespace interp {

step_list& built_list_for(model& m, routine r, bool trial) {
    if (!m.programs) m.programs.reset(new interp_programs);
    interp_programs& p = *m.programs;
    if (p.data != m.data) {
        for (auto& by_trial : p.lists)
            for (step_list& l : by_trial) l.built = false;
        p.data = m.data;
    }
    step_list& list = p.lists[int(r)][trial];
    if (!list.built) {
        list.steps.clear();
        list.arrays.clear();
        list.threaded = false;
        list.sse_tried = false;
        list.sse.reset();
        list.sse_entry = nullptr;
        list.saved.clear();
        list.saved_at.clear();
        build(m, r, trial, list);
        list.built = true;
    }
    return list;
}

void forget_lists(model& m) {
    if (m.programs) m.programs->data = nullptr;
}

void run(model& m, step_list& list, double h, const double* in, double* out) {
    // Each step jumps straight to the next one's code (the table holds the
    // code of every step code, in the order of the enumeration).
#define INTERP_BINARY_LABELS(NAME) \
    &&NAME##_mm, &&NAME##_sm, &&NAME##_ms, &&NAME##_ss, &&NAME##_mmd, &&NAME##_smd, &&NAME##_msd, &&NAME##_ssd, &&NAME##_mm0, \
        &&NAME##_mmf, &&NAME##_smf, &&NAME##_msf, &&NAME##_ssf,
#define INTERP_STEP_LABEL(NAME) &&do_##NAME,
    static const void* const code_of[] = {INTERP_STEP_CODES(INTERP_BINARY_LABELS, INTERP_STEP_LABEL)};
#undef INTERP_BINARY_LABELS
#undef INTERP_STEP_LABEL
    // The top of the operand stack stays in `top`; the values below it are
    // in the list's stack, sp one past the last. A push onto the empty stack
    // only sets top; a step that stores a value ends its expression and
    // leaves the stack empty.
    if (!list.threaded) {
        for (step& st : list.steps) st.handler = code_of[unsigned(st.op)];
        list.threaded = true;
    }
    double top = 0.0;
    double* sp = list.stack.data();
    const step* s = list.steps.data();
#define NEXT_STEP goto*(++s)->handler
    goto* s->handler;

#define INTERP_BINARY_CASES(NAME)                         \
    NAME##_mm:                                            \
    *sp++ = top;                                          \
    top = arith::NAME(*s->a, *s->b);                      \
    NEXT_STEP;                                            \
    NAME##_sm:                                            \
    top = arith::NAME(top, *s->b);                        \
    NEXT_STEP;                                            \
    NAME##_ms:                                            \
    top = arith::NAME(*s->a, top);                        \
    NEXT_STEP;                                            \
    NAME##_ss:                                            \
    --sp;                                                 \
    top = arith::NAME(*sp, top);                          \
    NEXT_STEP;                                            \
    NAME##_mmd:                                           \
    *s->dest = arith::NAME(*s->a, *s->b);                 \
    NEXT_STEP;                                            \
    NAME##_smd:                                           \
    *s->dest = arith::NAME(top, *s->b);                   \
    NEXT_STEP;                                            \
    NAME##_msd:                                           \
    *s->dest = arith::NAME(*s->a, top);                   \
    NEXT_STEP;                                            \
    NAME##_ssd:                                           \
    --sp;                                                 \
    *s->dest = arith::NAME(*sp, top);                     \
    NEXT_STEP;                                            \
    NAME##_mm0:                                           \
    top = arith::NAME(*s->a, *s->b);                      \
    NEXT_STEP;                                            \
    NAME##_mmf:                                           \
    out[s->slot] = arith::NAME(*s->a, *s->b);             \
    NEXT_STEP;                                            \
    NAME##_smf:                                           \
    out[s->slot] = arith::NAME(top, *s->b);               \
    NEXT_STEP;                                            \
    NAME##_msf:                                           \
    out[s->slot] = arith::NAME(*s->a, top);               \
    NEXT_STEP;                                            \
    NAME##_ssf:                                           \
    --sp;                                                 \
    out[s->slot] = arith::NAME(*sp, top);                 \
    NEXT_STEP;
#define INTERP_NO_STEP(NAME)
    INTERP_STEP_CODES(INTERP_BINARY_CASES, INTERP_NO_STEP)
#undef INTERP_BINARY_CASES
#undef INTERP_NO_STEP

do_load:
    *sp++ = top;
    top = *s->a;
    NEXT_STEP;
do_load0:
    top = *s->a;
    NEXT_STEP;
do_call : {
    const double v = s->node->eval();
    *sp++ = top;
    top = v;
    NEXT_STEP;
}
do_call0:
    top = s->node->eval();
    NEXT_STEP;
do_index:
    *sp++ = top;
    top = double(*s->ia);
    NEXT_STEP;
do_index0:
    top = double(*s->ia);
    NEXT_STEP;
do_element : {
    // As an element reference reads it: negative offsets compare as huge
    // unsigned ones, out of range.
    const uint64_t e = uint64_t(symbol::index_offset(top, s->slot));
    top = e >= uint64_t(s->count) ? NaN() : s->a[e];
    NEXT_STEP;
}
do_neg:
    top = arith::neg(top);
    NEXT_STEP;
do_not_:
    top = arith::logical_not(top);
    NEXT_STEP;
do_store:
    *s->dest = top;
    NEXT_STEP;
do_clamp:
    clamp_to_limits(*s->sym, s->dest, int(s->count));
    NEXT_STEP;
do_array_values : {
    array_steps& as = *s->arr;
    double* dest = as.dest ? as.dest : reinterpret_cast<double*>(reinterpret_cast<char*>(out) + m.array(*as.sym)->state);
    element_walk::walk(m, *as.sym, dest, as.step, as.mode, [&m, &as, h, in](size_t e) {
        double v;
        run(m, as.equations[e], h, in, &v);
        return v;
    });
    NEXT_STEP;
}
do_flow:
    out[s->slot] = top;
    NEXT_STEP;
do_flow_load:
    out[s->slot] = *s->a;
    NEXT_STEP;
do_flow_loads : {
    const step* last = s + s->slot;
    while (s != last) {
        ++s;
        out[s->slot] = *s->a;
    }
    NEXT_STEP;
}
do_trial_reservoir:
    s->rec->next = s->rec->value + h * in[s->slot];
    NEXT_STEP;
do_trial_reservoirs : {
    const step* last = s + s->slot;
    while (s != last) {
        ++s;
        s->rec->next = s->rec->value + h * in[s->slot];
    }
    NEXT_STEP;
}
do_advance_reservoir:
    s->rec->value += h * in[s->slot];
    NEXT_STEP;
do_advance_reservoirs : {
    const step* last = s + s->slot;
    while (s != last) {
        ++s;
        s->rec->value += h * in[s->slot];
    }
    NEXT_STEP;
}
do_trial_array : {
    const array_record* r = s->arec;
    const double* slope = in + s->slot;
    for (int64_t i = 0; i < s->count; ++i) r->nexts[i] = r->values[i] + h * slope[i];
    NEXT_STEP;
}
do_advance_array : {
    const array_record* r = s->arec;
    const double* slope = in + s->slot;
    for (int64_t i = 0; i < s->count; ++i) r->values[i] += h * slope[i];
    NEXT_STEP;
}
do_symbol_trial:
    trial_symbol(m, *s->sym, h, in);
    NEXT_STEP;
do_symbol_advance:
    advance_symbol(m, *s->sym, h, in);
    NEXT_STEP;
do_symbol_next:
    compute_next(m, *s->sym);
    NEXT_STEP;
do_symbol_update:
    update_step_equations(m, *s->sym);
    NEXT_STEP;
do_symbol_flow:
    flow_symbol(m, *s->sym, out);
    NEXT_STEP;
#undef NEXT_STEP
do_end:
    return;
}

}  // namespace interp
