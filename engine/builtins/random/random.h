#pragma once
#include "builtins/random/random_generator.h"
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
