#pragma once

class symbol;

// Applies the symbol's LIMIT bounds to `count` values just computed: each
// bound is evaluated once; a value below the lower bound becomes it, a value
// above the upper bound, or not comparable with it (NaN), becomes it.
void limit_clamp(symbol& s, double* values, int count);
