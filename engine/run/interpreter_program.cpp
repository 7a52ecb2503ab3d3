// The loop that runs an interpreted routine's flat step list, and the lists
// a model keeps: built on first use, stale after a fresh run start.
#include "run/interpreter_program.h"

#include <algorithm>
#include <iterator>

#include "engine/model.h"
#include "engine/numerics.h"
#include "engine/symbol.h"
#include "nodes/operators.h"
#include "run/interpreter.h"

void interp_programs_release::operator()(interp_programs* p) const { delete p; }

namespace interp {

namespace {

// Two steps run as one where the second takes the value the first pushes
// onto the empty stack and stores its result: an operator of two memory
// operands (_mm0) and one of the forms _msf, _smf, _msd or _smd, the
// commonest shape of an expression (k*(x - y)), of the four arithmetic
// operators. The pair's code sits on the first step; the second stays in
// the list, skipped.
const code PAIRED_OPERATORS[] = {code::add_mm, code::sub_mm, code::mul_mm, code::div_mm};
const operand_form PAIRED_FORMS[] = {FORM_MSF, FORM_SMF, FORM_MSD, FORM_SMD};

// The position of a step's operator in PAIRED_OPERATORS, or -1.
int paired_operator(code op) {
    if (!is_binary(op)) return -1;
    const code* end = std::end(PAIRED_OPERATORS);
    const code* found = std::find(std::begin(PAIRED_OPERATORS), end, operator_of(op));
    return found == end ? -1 : int(found - std::begin(PAIRED_OPERATORS));
}

// The code of a pair of steps (pair_code[first's operator * 4 + second's
// operator][second's form]), or null when they are no such pair.
const void* pair_handler(code first, code second, const void* const (*pair_code)[4]) {
    const int a = paired_operator(first), b = paired_operator(second);
    if (a < 0 || b < 0 || form_of(first) != FORM_MM0) return nullptr;
    const operand_form* end = std::end(PAIRED_FORMS);
    const operand_form* form = std::find(std::begin(PAIRED_FORMS), end, form_of(second));
    return form == end ? nullptr : pair_code[a * 4 + b][form - std::begin(PAIRED_FORMS)];
}

}  // namespace

namespace {

// The array records of the model one after another: what a fresh start
// may change of the addresses and counts in the lists. The scalars' state
// offsets follow from the arrays' sizes.
std::vector<char> array_layout(const model& m) {
    std::vector<char> layout;
    for (const symbol& s : m.symbols) {
        if (!s.is_array()) continue;
        const char* rec = reinterpret_cast<const char*>(m.array(s));
        layout.insert(layout.end(), rec, rec + model::record_size(s));
    }
    return layout;
}

// Makes every list stale unless they were built for this data block and
// array layout.
void check_layout(model& m, interp_programs& p) {
    if (p.data == m.data && !p.layout_unchecked) return;
    std::vector<char> layout = array_layout(m);
    if (p.data != m.data || layout != p.layout) {
        for (auto& by_trial : p.lists)
            for (step_list& l : by_trial) l.built = false;
        p.data = m.data;
        p.layout.swap(layout);
    }
    p.layout_unchecked = false;
}

}  // namespace

interp_programs& checked_programs(model& m) {
    if (!m.programs) m.programs.reset(new interp_programs);
    check_layout(m, *m.programs);
    return *m.programs;
}

step_list& built_list_for(model& m, routine r, bool trial) {
    step_list& list = checked_programs(m).lists[int(r)][trial];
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
    if (m.programs) m.programs->layout_unchecked = true;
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
#define INTERP_PAIRS_OF(FIRST, P) P(FIRST, add) P(FIRST, sub) P(FIRST, mul) P(FIRST, div)
#define INTERP_PAIRS(P) INTERP_PAIRS_OF(add, P) INTERP_PAIRS_OF(sub, P) INTERP_PAIRS_OF(mul, P) INTERP_PAIRS_OF(div, P)
#define INTERP_PAIR_LABELS(FIRST, SECOND) \
    {&&FIRST##_##SECOND##_msf, &&FIRST##_##SECOND##_smf, &&FIRST##_##SECOND##_msd, &&FIRST##_##SECOND##_smd},
    static const void* const pair_code[16][4] = {INTERP_PAIRS(INTERP_PAIR_LABELS)};
#undef INTERP_PAIR_LABELS
    // The top of the operand stack stays in `top`; the values below it are
    // in the list's stack, sp one past the last. A push onto the empty stack
    // only sets top; a step that stores a value ends its expression and
    // leaves the stack empty.
    if (!list.threaded) {
        std::vector<step>& steps = list.steps;
        // Each step's code before its handler takes the place of it.
        for (size_t i = 0; i < steps.size(); ++i) {
            const void* pair = i + 1 < steps.size() ? pair_handler(steps[i].op, steps[i + 1].op, pair_code) : nullptr;
            steps[i].handler = pair ? pair : code_of[unsigned(steps[i].op)];
        }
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

    // The pairs: the first step's value, then the second step's operation
    // and store, as the two steps compute them.
#define INTERP_PAIR_CASES(FIRST, SECOND)                  \
    FIRST##_##SECOND##_msf : {                            \
        const double value = arith::FIRST(*s->a, *s->b);  \
        ++s;                                              \
        out[s->slot] = arith::SECOND(*s->a, value);       \
        NEXT_STEP;                                        \
    }                                                     \
    FIRST##_##SECOND##_smf : {                            \
        const double value = arith::FIRST(*s->a, *s->b);  \
        ++s;                                              \
        out[s->slot] = arith::SECOND(value, *s->b);       \
        NEXT_STEP;                                        \
    }                                                     \
    FIRST##_##SECOND##_msd : {                            \
        const double value = arith::FIRST(*s->a, *s->b);  \
        ++s;                                              \
        *s->dest = arith::SECOND(*s->a, value);           \
        NEXT_STEP;                                        \
    }                                                     \
    FIRST##_##SECOND##_smd : {                            \
        const double value = arith::FIRST(*s->a, *s->b);  \
        ++s;                                              \
        *s->dest = arith::SECOND(value, *s->b);           \
        NEXT_STEP;                                        \
    }
    INTERP_PAIRS(INTERP_PAIR_CASES)
#undef INTERP_PAIR_CASES
#undef INTERP_PAIRS
#undef INTERP_PAIRS_OF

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
do_element2:
    --sp;
    top = element_at(*s, *sp, top);
    NEXT_STEP;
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
    if (as.by_blocks) {
        element_blocks::run(m, as, dest);
        NEXT_STEP;
    }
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
do_trial_array:
    moved_values(s->arec->values, h, in + s->slot, s->count, s->arec->nexts);
    NEXT_STEP;
do_advance_array:
    moved_values(s->arec->values, h, in + s->slot, s->count, s->arec->values);
    NEXT_STEP;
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
