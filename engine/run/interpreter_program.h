#pragma once
// The interpreted routines as flat lists of steps with resolved addresses,
// built from the model's trees on first use after a fresh run start, and
// the loop that runs them.
#include <cstdint>
#include <vector>

class enode;
class model;
class symbol;
struct scalar_record;

namespace interp {

// What one step does. The binary operators come in four forms, always in
// this order: both operands in memory (_mm), the left one on the operand
// stack and the right one in memory (_sm), the other way round (_ms), both
// on the stack (_ss).
enum class code : uint8_t {
#define INTERP_BINARY_CODES(NAME) NAME##_mm, NAME##_sm, NAME##_ms, NAME##_ss
    INTERP_BINARY_CODES(add),
    INTERP_BINARY_CODES(sub),
    INTERP_BINARY_CODES(mul),
    INTERP_BINARY_CODES(div),
    INTERP_BINARY_CODES(pow),
    INTERP_BINARY_CODES(lt),
    INTERP_BINARY_CODES(lteq),
    INTERP_BINARY_CODES(gt),
    INTERP_BINARY_CODES(gteq),
    INTERP_BINARY_CODES(eq),
    INTERP_BINARY_CODES(neq),
#undef INTERP_BINARY_CODES
    load,   // push *a
    call,   // push node->eval(): a subtree the list does not take apart
    neg,    // top = -top
    not_,   // top = NOT top
    store,  // *dest = pop
    clamp,  // the LIMIT bounds of sym on *dest
    flow,   // out[slot] = pop
    flow_load,  // out[slot] = *a
    trial_reservoir,    // rec->next = rec->value + h * in[slot]
    advance_reservoir,  // rec->value += h * in[slot]
    // Whole symbols through the interpreter's per-symbol steps.
    symbol_trial,    // trial_symbol(sym, h, in)
    symbol_advance,  // advance_symbol(sym, h, in)
    symbol_next,     // compute_next(sym)
    symbol_update,   // update_step_equations(sym)
    symbol_flow,     // flow_symbol(sym, out)
};

// The forms of a binary operator, added to its _mm code.
enum operand_form : uint8_t { FORM_MM = 0, FORM_SM = 1, FORM_MS = 2, FORM_SS = 3 };

struct step {
    code op;
    int32_t slot;  // entry of the state and derivative vectors
    union {
        const double* a;  // left operand, or the value loaded
        enode* node;
        symbol* sym;
        scalar_record* rec;
    };
    union {
        const double* b;  // right operand
        double* dest;
    };
};

// One routine's steps and the operand stack they need, sized when built so
// that running them allocates nothing.
struct step_list {
    bool built = false;
    std::vector<step> steps;
    std::vector<double> stack;
};

// The routines the lists stand for.
enum class routine { trial, advance, flows };

// The list of a routine as the model's trial flag now reads references
// (next or current values), built first if stale.
step_list& list_for(model& m, routine r);

// Makes every list stale: a fresh run start lays the data out anew.
void forget_lists(model& m);

// Runs the steps; `in` is the routine's input vector (the slopes of a trial
// or an advance), `out` its derivative vector.
void run(model& m, step_list& list, double h, const double* in, double* out);

// Appends a routine's steps (interpreter_program_build.cpp).
void build(model& m, routine r, bool trial, step_list& list);

}  // namespace interp

// The lists of one model, kept by the model.
struct interp_programs {
    const char* data = nullptr;  // the data block the lists were built for
    interp::step_list lists[3][2];  // by routine, then trial flag
};
