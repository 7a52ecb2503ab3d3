#pragma once
#include "run/element_loop.h"

class model;

// The per-symbol steps that the interpreted routines are made of.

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

// Reallocates the state of an equation's stateful nodes for `count`
// elements.
void reset_stateful(const eqn_elem& eq, int count);

// Fresh run start of a reservoir's or difference equation's step equations:
// their stateful nodes reset and started.
void start_step_equations(model& m, symbol& s);

// After an accepted step: the step equations' stateful nodes advance.
void update_step_equations(model& m, symbol& s);
