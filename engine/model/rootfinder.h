#pragma once
#include <memory>
#include <vector>

#include "engine/model.h"
#include "model/newton_solver.h"

class codebuf;
class model;
class symbol;

// The solver of one root-finder group, owned by the group's head: the
// unknowns (the head, then the group's other ROOTI/ROOTS symbols) are found
// together by Newton's method, and the group's converters are recomputed at
// every trial point.
//
// Interpreted runs call init() and solve(). Compiled solve code works on the
// same fields instead: it copies the unknowns' values into `x` and their
// limits into `bounds`, calls `solver` with one of the `residual_code`
// routines (called as residual(x, f, data block)) and the data block as the
// context, and stores `x` itself.
class rootfinder {
public:
    rootfinder(model& m, symbol& head);
    virtual ~rootfinder();
    rootfinder(const rootfinder&) = delete;
    rootfinder& operator=(const rootfinder&) = delete;

    // Fresh run start: the GUESS of every unknown, the initial values of the
    // other members, and the unknowns' ROOTI/ROOTS equations reset.
    void init();
    // Solves from the unknowns' current values inside their limits as they
    // are now. Flags raised while searching are discarded; a group without
    // a root gets NaN everywhere (raising the invalid-operation flag). The
    // root goes to the `next` values during a trial evaluation.
    void solve();
    // The unknowns take xs (not clamped); the other members are recomputed.
    void store(const double* xs);
    // store(xs), then f = each unknown's ROOTI/ROOTS expression.
    void residual(const double* xs, double* f);

    model* mdl;
    int n;                          // number of unknowns
    std::vector<symbol*> unknowns;  // the head first, then in evaluation order
    std::vector<symbol*> others;    // the members that are no root finders
    std::vector<double> x;          // n: the iterate
    std::vector<double> bounds;     // 2n: lower and upper limit of each unknown
    root_solver_fn solver;
    // Compiled residual routines for ordinary (0) and trial (1) evaluation,
    // generated on first use and kept for the model's life.
    std::unique_ptr<codebuf, codebuf_release> residual_code[2];

private:
    // residual_fn over a rootfinder context.
    static void interpreted_residual(const double* xs, double* f, void* context);
    double tolerance() const;

    newton_solver work;  // storage of the interpreted solves
};

// The solver of the group headed by `head`.
std::unique_ptr<rootfinder> make_rootfinder(model& m, symbol& head);
