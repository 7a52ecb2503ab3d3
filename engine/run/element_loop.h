#pragma once
#include "engine/symbol.h"

class model;

// What the element loop does at each element besides computing its value.
enum class loop_mode {
    evaluate,  // values only
    start,     // start the equation's stateful nodes first (fresh run start)
    update,    // advance them first (accepted step)
};

// Walks the equations of one of an array symbol's stores (its value_eq, or
// its step_eq when `step` is set) element by element, in each equation's
// direction of travel, with the loop indices set in the data block header.
// With a destination, each element receives the value of its equation.
void element_loop(model& m, symbol& s, double* dest, bool step, loop_mode mode);

// Starts (fresh run) or advances (accepted step) the stateful nodes of one
// equation that keep per-element state, for the element now current.
void stateful_step(const eqn_elem& eq, loop_mode mode);
