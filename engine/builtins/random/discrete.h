#pragma once
// The discrete random builtins: BINOMIAL and POISSON.
#include "builtins/random/random.h"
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
