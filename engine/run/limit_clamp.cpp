/*
 * Clamps values in place, lower bound first, so the upper bound wins if the two cross.
 */
#include "run/limit_clamp.h"

#include <cmath>

#include "engine/symbol.h"

void limit_clamp(symbol& s, double* values, int count) {
    if (s.lower) {
        const double lo = s.lower->eval();
        for (int i = 0; i < count; ++i)
            if (std::isless(values[i], lo)) values[i] = lo;
    }
    if (s.upper) {
        const double hi = s.upper->eval();
        // A NaN hi replaces every value, whereas a NaN lo changes none.
        for (int i = 0; i < count; ++i)
            if (!std::islessequal(values[i], hi)) values[i] = hi;
    }
}
