#pragma once
// The continuous random builtins: RANDOM (uniform) and NORMAL.
#include <cstddef>

#include "base/random_generator.h"
#include "engine/enode.h"

// RANDOM(a, b[, seed]): uniform between a and b, a new number at run start
// and after every accepted step.
struct random_state {
    double value;
    random_generator gen;

    void restart() {}
};

// The draw: value = a + (b - a) * uniform.
void random_draw(void* block, double a, double b);

class fnode_random : public fpanode {
public:
    fnode_random(int start, int end, enode_list args);
};

// NORMAL(m, sd[, seed]): normally distributed with mean m and standard
// deviation sd, by the polar method, which yields numbers in pairs.
struct normal_state {
    double value;
    random_generator gen;
    bool have_spare;
    double spare;  // the pair's second number, standard normal

    void restart() { have_spare = false; }
};

void normal_draw(void* block, double m, double sd);

class fnode_normal : public fpanode {
public:
    fnode_normal(int start, int end, enode_list args);
};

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

// A draw or init function as the stateful node stores it.
template <class F>
fpanode::any_fn as_any_fn(F* f) {
    return reinterpret_cast<fpanode::any_fn>(f);
}
