/*
 * Clears all floating-point exception flags, but reports only invalid, overflow and
 * divide-by-zero, as FPF_ bits.
 */
#include <cfenv>

#include "engine/numerics.h"

void fp_clear_status() { std::feclearexcept(FE_ALL_EXCEPT); }

int fp_read_status() {
    const int raised = std::fetestexcept(FE_INVALID | FE_OVERFLOW | FE_DIVBYZERO);
    return ((raised & FE_INVALID) ? FPF_INVALID : 0) | ((raised & FE_OVERFLOW) ? FPF_OVERFLOW : 0) |
           ((raised & FE_DIVBYZERO) ? FPF_DIVBYZERO : 0);
}
