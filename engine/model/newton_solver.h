#pragma once
#include <vector>

#include "base/random_generator.h"
#include "engine/plugin_imeth.h"

// The residuals f at x of a system of n equations; `context` is whatever the
// caller of the solver passed (a root finder, or a data block for compiled
// residual routines).
typedef void (*residual_fn)(const double* x, double* f, void* context);

// The solver's entry as compiled code calls it: n unknowns, x in and out,
// bounds {lower, upper} per unknown, the relative tolerance of the Newton
// step; true when a root inside the bounds was found.
typedef bool (*root_solver_fn)(int n, double* x, const double* bounds, double tolerance, residual_fn residual,
                               void* context);

// Newton's method with a forward-difference Jacobian, restarted from random
// points inside the bounds when an iteration diverges, stalls or leaves them.
// The work storage is allocated once, for a fixed number of unknowns, so a
// solve allocates nothing. The restart sequence begins afresh at every
// solve, so equal problems give equal answers.
class newton_solver {
public:
    enum { MAX_STARTS = 1000, MAX_ITERATIONS = 100 };

    explicit newton_solver(int n);
    newton_solver(const newton_solver&) = delete;
    newton_solver& operator=(const newton_solver&) = delete;

    bool solve(double* x, const double* bounds, double tolerance, residual_fn residual, void* context);

private:
    // Iterates from x; true on success, false when this start is given up.
    bool iterate(double* x, const double* bounds, double tolerance, residual_fn residual, void* context);
    // J from the residuals f at x; x is left as it was.
    void jacobian(double* x, residual_fn residual, void* context);
    // A random point inside the bounds.
    void restart(double* x, const double* bounds);

    int n;
    LUMatrix J;
    std::vector<double> f;  // residuals at x, then the Newton step
    std::vector<double> g;  // residuals at a displaced x, then LU scratch
    random_generator restarts;
};

// One solve on work storage kept per thread for each number of unknowns
// (at least 1): the root_solver_fn that compiled solve code calls.
bool newton_solve(int n, double* x, const double* bounds, double tolerance, residual_fn residual, void* context);
