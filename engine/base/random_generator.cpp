// The random number generator and the seeding of its streams.
#include "base/random_generator.h"

#include <atomic>

#include "engine/numerics.h"

void random_generator::fill(uint32_t x0) {
    uint32_t x = x0;
    for (int k = 0; k < size; ++k) {
        x = x * 1664525u + 1013904223u;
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

namespace {

// Counts automatic seedings in this process. Shared by every model; runs
// may start on different threads.
std::atomic<uint32_t> seed_counter{0};

// Distinct counter values must give distinct streams, so the counter is
// combined with one per-process word only (the counter's own address, which
// address-space randomisation varies from process to process).
uint32_t process_salt() { return uint32_t(reinterpret_cast<uintptr_t>(&seed_counter)); }

// The word fill() is given for an integer seed n.
uint32_t seed_word(uint32_t n) { return n ^ (n << 16); }

}  // namespace

void seed_auto(random_generator& g) { g.fill(seed_word(++seed_counter ^ process_salt())); }

void seed_explicit(random_generator& g, double s) { g.fill(seed_word(uint32_t(round_int(s)))); }
