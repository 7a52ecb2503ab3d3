#pragma once
// One entry of the expression code generator's operand stack: a double that
// is pending, not yet consumed by an instruction.
#include <cstdint>

struct operand {
    enum kind_t : int {
        in_reg = 0,    // in an x87 register or, once spilled, in a spill slot
        constant = 1,  // bit pattern: a = low 32 bits, b = high 32 bits; read from the pool
        absolute = 2,  // a double at the 64-bit address a (reached through r11)
        based = 3,     // a double at [register a + b]
        indexed = 4,   // a double at [register a + register b] (scale 1)
    };

    int kind;
    int64_t a;
    int32_t b;

    // The constant's bit pattern.
    uint64_t bits() const {
        return static_cast<uint32_t>(a) | static_cast<uint64_t>(static_cast<uint32_t>(b)) << 32;
    }
};
