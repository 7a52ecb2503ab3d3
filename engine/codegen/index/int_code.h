#pragma once
// The integer register stack of index code and the 64-bit instructions that
// combine integer operands.
#include <cstdint>

#include "codegen/index/intop.h"

class codegen;

namespace int_code {

// Loads a data-block integer (sign-extended) or a constant into the next
// free register and makes `op` name it; false when all three are in use.
bool load(codegen& cg, intop& op);

// Releases the topmost register, which must be `reg`.
void release(codegen& cg, int reg);

enum op_kind { ADD, SUB, MUL };

// reg = reg op other, where other is a constant, a data-block integer or a
// register (released afterwards).
void combine(codegen& cg, op_kind kind, int reg, const intop& other);

// reg = -reg.
void negate(codegen& cg, int reg);

// a op b folded in 64 bits; false when the result does not fit 32 bits.
bool fold(op_kind kind, int32_t a, int32_t b, int32_t& out);

}  // namespace int_code
