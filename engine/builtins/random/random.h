#pragma once
// The continuous random builtins: RANDOM (uniform) and NORMAL.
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
