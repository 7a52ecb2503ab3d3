#pragma once
// The random number generator of the random builtins and of the root
// finders, and how its streams are seeded.
#include <cstdint>

// A multiplicative lagged Fibonacci generator with lags 250 and 103, filled
// by a linear congruential generator. Plain data, so that it can live inside
// a stateful node's state block; the root finders keep a copy of their own.
struct random_generator {
    static const int size = 250;

    int32_t i1;  // older lag
    int32_t i2;  // newer lag
    uint32_t table[size];  // every word odd, so products never reach 0

    // Fills the table from x0 and rewinds the lags.
    void fill(uint32_t x0);
    // The next odd 32-bit word.
    uint32_t next();
    // next() scaled into the open interval (0, 1).
    double uniform() { return next() * (1.0 / 4294967296.0); }
};

// Automatic seeding: every call starts a stream different from all earlier
// ones in this process (including earlier fresh runs), and the process's
// streams differ from another process's.
void seed_auto(random_generator& g);

// Explicit seeding: the same seed s gives the same stream every time.
void seed_explicit(random_generator& g, double s);
