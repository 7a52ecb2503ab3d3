// The loop that runs an interpreted routine's flat step list, and the lists
// a model keeps: built on first use, stale after a fresh run start.
#include "run/interpreter_program.h"

#include "engine/model.h"
#include "engine/symbol.h"
#include "nodes/operators.h"
#include "run/interpreter.h"

void interp_programs_release::operator()(interp_programs* p) const { delete p; }

namespace interp {

step_list& list_for(model& m, routine r) {
    if (!m.programs) m.programs.reset(new interp_programs);
    interp_programs& p = *m.programs;
    if (p.data != m.data) {
        for (auto& by_trial : p.lists)
            for (step_list& l : by_trial) l.built = false;
        p.data = m.data;
    }
    const bool trial = m.trial != 0;
    step_list& list = p.lists[int(r)][trial];
    if (!list.built) {
        list.steps.clear();
        build(m, r, trial, list);
        list.built = true;
    }
    return list;
}

void forget_lists(model& m) {
    if (m.programs) m.programs->data = nullptr;
}

void run(model& m, step_list& list, double h, const double* in, double* out) {
    // The top of the operand stack stays in `top`; the values below it are
    // in the list's stack, sp one past the last (a push moves the old top
    // there, so the first push moves a dummy and the stack needs as many
    // places as the deepest point of the list).
    double top = 0.0;
    double* sp = list.stack.data();
    for (const step& s : list.steps) {
        switch (s.op) {
#define INTERP_BINARY_CASES(NAME)                          \
    case code::NAME##_mm:                                  \
        *sp++ = top;                                       \
        top = arith::NAME(*s.a, *s.b);                     \
        break;                                             \
    case code::NAME##_sm: top = arith::NAME(top, *s.b); break; \
    case code::NAME##_ms: top = arith::NAME(*s.a, top); break; \
    case code::NAME##_ss:                                  \
        --sp;                                              \
        top = arith::NAME(*sp, top);                       \
        break;
            INTERP_BINARY_CASES(add)
            INTERP_BINARY_CASES(sub)
            INTERP_BINARY_CASES(mul)
            INTERP_BINARY_CASES(div)
            INTERP_BINARY_CASES(pow)
            INTERP_BINARY_CASES(lt)
            INTERP_BINARY_CASES(lteq)
            INTERP_BINARY_CASES(gt)
            INTERP_BINARY_CASES(gteq)
            INTERP_BINARY_CASES(eq)
            INTERP_BINARY_CASES(neq)
#undef INTERP_BINARY_CASES
        case code::load:
            *sp++ = top;
            top = *s.a;
            break;
        case code::call: {
            const double v = s.node->eval();
            *sp++ = top;
            top = v;
            break;
        }
        case code::neg: top = arith::neg(top); break;
        case code::not_: top = arith::logical_not(top); break;
        case code::store:
            *s.dest = top;
            top = *--sp;
            break;
        case code::clamp: clamp_to_limits(*s.sym, s.dest, 1); break;
        case code::flow:
            out[s.slot] = top;
            top = *--sp;
            break;
        case code::flow_load: out[s.slot] = *s.a; break;
        case code::trial_reservoir: s.rec->next = s.rec->value + h * in[s.slot]; break;
        case code::advance_reservoir: s.rec->value += h * in[s.slot]; break;
        case code::symbol_trial: trial_symbol(m, *s.sym, h, in); break;
        case code::symbol_advance: advance_symbol(m, *s.sym, h, in); break;
        case code::symbol_next: compute_next(m, *s.sym); break;
        case code::symbol_update: update_step_equations(m, *s.sym); break;
        case code::symbol_flow: flow_symbol(m, *s.sym, out); break;
        }
    }
}

}  // namespace interp
