#pragma once
// The integer register stack of index code and the 64-bit instructions that
// combine integer operands.
#include <cstdint>

// Where the integer result of index code lies.
struct intop {
    bool is_const;  // the value is the constant `value`
    // The constant; or, when not constant and not negative, the rbp
    // displacement of a 32-bit integer in the data block; or, when negative,
    // the register ~value (-1 rax, -2 rcx, -3 rdx) holding a 64-bit result.
    int32_t value;

    static intop constant(int32_t v) { return {true, v}; }
    static intop data(int32_t disp) { return {false, disp}; }
    static intop in_register(int r) { return {false, ~r}; }
    bool in_data() const { return !is_const && value >= 0; }
    bool in_reg() const { return !is_const && value < 0; }
    int reg() const { return ~value; }
};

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
