#pragma once
// Where the integer result of index code lies.
#include <cstdint>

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
