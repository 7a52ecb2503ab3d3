#pragma once
// The four model routines as a run calls them, and the per-symbol steps that
// the interpreted routines are made of, shared with the root finders and the
// flows at given reservoir values.
#include <cstdint>

#include "run/element_loop.h"

class model;
class symbol;

// The four model routines as a run calls them: the generated code when the
// model has it and its `fast` switch is on, else the interpreter. Both keep
// one contract, so callers never care which ran.
namespace routines {
int init(model& m);
void flows(model& m, double* k);
void trial(model& m, double h, const double* k, double* f);
bool advance(model& m, double h, const double* s, double* k);
}  // namespace routines

// Where a symbol's current values (`value`/`values`) and its trial or new
// values (`next`/`nexts`) are in the data block.
double* current_values(model& m, symbol& s);
double* next_values(model& m, symbol& s);

// The symbol's definition (value_eq) into dest, element by element for an
// array, with its stateful nodes started or advanced as `mode` says; then
// the LIMIT clamp.
void compute_definition(model& m, symbol& s, double* dest, loop_mode mode);

// A symbol's value at a fresh run start: a parameter takes its parameter
// value; an array is laid out anew; the definition's stateful nodes are
// reset and started; then the LIMIT clamp.
void compute_initial_value(model& m, symbol& s);

// Recomputes the converters that the flows need (the converters of
// deriv_list) from the current values, without moving stateful nodes: after
// the values were set from outside, the flows see them.
void refresh_flow_converters(model& m);

// A difference equation's NEXT expression into its next values.
void compute_next(model& m, symbol& s);

// One symbol's part of the interpreted routines: its trial value (from the
// slopes k), its advance along the accepted slopes, its flow into the
// derivative vector k. The routines' step lists take scalars apart
// themselves and call these for everything else.
void trial_symbol(model& m, symbol& s, double h, const double* k);
void advance_symbol(model& m, symbol& s, double h, const double* slope);
void flow_symbol(model& m, symbol& s, double* k);

// Reallocates the state of an equation's stateful nodes for `count`
// elements.
void reset_stateful(const eqn_elem& eq, int count);

// Fresh run start of a reservoir's or difference equation's step equations:
// their stateful nodes reset and started.
void start_step_equations(model& m, symbol& s);

// Gives a reservoir its entry in the state and derivative vectors, at
// `bytes` (the sizes of the reservoirs before it, in symbol order, as every
// fresh start places them); the bytes after it.
long long place_state(model& m, symbol& s, long long bytes);

// After an accepted step: the step equations' stateful nodes advance.
void update_step_equations(model& m, symbol& s);

// A reservoir's values moved h along their slopes, to[i] = from[i] + h *
// slope[i] for n of them: its trial values, or with to = from its advance.
inline void moved_values(const double* from, double h, const double* slope, int64_t n, double* to) {
    for (int64_t i = 0; i < n; ++i) to[i] = from[i] + h * slope[i];
}

// Applies the symbol's LIMIT bounds to `count` values just computed: each
// bound is evaluated once; a value below the lower bound becomes it, a value
// above the upper bound, or not comparable with it (NaN), becomes it. Most
// symbols have no bounds: the test is inline, the clamping is not.
void clamp_to_limits(symbol& s, double* values, int count);
inline void limit_clamp(symbol& s, double* values, int count) {
    if (s.lower || s.upper) clamp_to_limits(s, values, count);
}

// A root-finder group is solved by its head's solver object, which only
// heads of groups have.

// Fresh run start: initial values of the group's unknowns and dependents,
// then the solve.
void solve_group_initial(symbol& head);

// During a trial evaluation the results go to the `next` values, during an
// advance to the current values.
void solve_group(symbol& head);
