/*
 * Generates 32-bit numbers by multiplying two entries of a circular table, which fill must set up
 * first.
 */
#include "builtins/random/random_generator.h"

void random_generator::fill(uint32_t x0) {
    uint32_t x = x0;
    for (int k = 0; k < size; ++k) {
        x = x * 1664525u + 1013904223u;
        // Odd entries keep every product odd, so none decays to zero.
        table[k] = x | 1u;
    }
    i1 = 0;
    i2 = 147;
}

uint32_t random_generator::next() {
    const uint32_t v = table[i1] * table[i2];
    table[i1] = v;
    if (++i1 == size) i1 = 0;
    if (++i2 == size) i2 = 0;
    return v;
}
