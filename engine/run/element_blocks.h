#pragma once
// An array's equations run a block of elements at a time: each step of an
// equation's list once over up to element_blocks::SIZE consecutive elements
// of the innermost ranged dimension, instead of the whole list once per
// element.
#include "engine/model.h"
#include "run/interpreter_program.h"

namespace element_blocks {

// Elements a step computes at once.
const int SIZE = 128;

// Whether the equations give the same values a block at a time as element
// by element: each list only computes on the operand stack (constants,
// scalars, loop indices, element references of one or two indices,
// arithmetic), so that nothing reads the element count or changes state
// between elements, no stateful node is to start or advance, and no
// element reference reads the values being written. Sizes the blocks'
// space where they do.
bool prepare(interp::array_steps& as);

// The elements of every equation of `as` into dest, in the order of the
// element walk; the loop indices and the element count are left as the
// walk leaves them.
void run(model& m, interp::array_steps& as, double* dest);

}  // namespace element_blocks
