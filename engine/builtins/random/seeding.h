#pragma once
#include <cstddef>
#include <cstdint>

#include "builtins/random/random_generator.h"
#include "engine/enode.h"

// Automatic seeding: every call starts a stream different from all earlier
// ones in this process (including earlier fresh runs), and the process's
// streams differ from another process's.
void seed_auto(random_generator& g);

// Explicit seeding: the same seed s gives the same stream every time.
void seed_explicit(random_generator& g, double s);

// Init functions of the random builtins' stateful nodes. State is a state
// block that starts with the node's value, holds a random_generator `gen`
// and clears whatever its draws cache through restart().
template <class State>
void random_init_auto(void* block) {
    State* s = static_cast<State*>(block);
    seed_auto(s->gen);
    s->restart();
}

template <class State>
void random_init_seeded(void* block, double seed) {
    State* s = static_cast<State*>(block);
    seed_explicit(s->gen, seed);
    s->restart();
}

// The init function for a call with or without its seed argument.
template <class State>
fpanode::any_fn random_init(bool seeded) {
    static_assert(offsetof(State, value) == 0, "a state block starts with the node's value");
    return seeded ? reinterpret_cast<fpanode::any_fn>(&random_init_seeded<State>)
                  : reinterpret_cast<fpanode::any_fn>(&random_init_auto<State>);
}
