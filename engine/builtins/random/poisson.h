#pragma once
#include "builtins/random/random_generator.h"
#include "engine/enode.h"

// POISSON(m[, seed]): Poisson distributed with mean m. A small mean
// multiplies uniforms, a larger one uses a rejection method whose constants
// are cached per mean.
struct poisson_state {
    double value;
    random_generator gen;
    double sq;
    double log_m;
    double g;
    double m_cached;

    void restart();
};

// A NaN or infinite mean gives NaN (raising the invalid-operation flag), as
// does a mean so large that the rejection method's constants overflow.
void poisson_draw(void* block, double m);

class fnode_poisson : public fpanode {
public:
    fnode_poisson(int start, int end, enode_list args);
};
