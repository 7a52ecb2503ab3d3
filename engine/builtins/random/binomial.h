#pragma once
#include "builtins/random/random_generator.h"
#include "engine/enode.h"

// BINOMIAL(p, n[, seed]): the number of successes in n trials of
// probability p. Small n counts trials, small n*p multiplies uniforms, the
// rest uses a rejection method whose constants are cached per (n, p).
struct binomial_state {
    double value;
    random_generator gen;
    bool cache_valid;
    int n_cached;
    double p_cached;
    double sq;
    double lgam_n1;
    double log_p;
    double log_q;

    void restart() { cache_valid = false; }
};

// A NaN or infinite argument gives NaN (raising the invalid-operation flag).
void binomial_draw(void* block, double p, double n);

class fnode_binomial : public fpanode {
public:
    fnode_binomial(int start, int end, enode_list args);
};
