// The root finder of a group: its creation at construction, and the
// initialisation, solving and residuals that runs call. Declared with the
// model (model/rootfinder.h); defined here, beside the interpreted steps the
// residuals evaluate.
#include "model/rootfinder.h"

#include "engine/model.h"
#include "engine/numerics.h"
#include "run/interpreter.h"

namespace {

// The head is unknown 0 and the rest follow in the order of dependents; x, bounds and the
// residuals share this numbering.
std::vector<symbol*> unknowns_of(symbol& head) {
    std::vector<symbol*> out{&head};
    for (symbol* s : head.dependents)
        if (s->is_root_finder()) out.push_back(s);
    return out;
}

std::vector<symbol*> others_of(symbol& head) {
    std::vector<symbol*> out;
    for (symbol* s : head.dependents)
        if (!s->is_root_finder()) out.push_back(s);
    return out;
}

}  // namespace

// Members initialise in declaration order, so unknowns must be declared before x, bounds and work,
// which take their sizes from it.
rootfinder::rootfinder(model& m, symbol& head)
    : mdl(&m),
      n(0),
      unknowns(unknowns_of(head)),
      others(others_of(head)),
      x(unknowns.size()),
      bounds(2 * unknowns.size()),
      solver(newton_solve),
      work(int(unknowns.size())) {
    n = int(unknowns.size());
}

rootfinder::~rootfinder() {}

void rootfinder::init() {
    for (symbol* u : unknowns) compute_initial_value(*mdl, *u);
    for (symbol* s : others) compute_initial_value(*mdl, *s);
    for (symbol* u : unknowns) start_step_equations(*mdl, *u);
}

// The search starts from the unknowns' current values, even during a trial. The bounds are
// evaluated afresh for each solve, unknown i's at 2i (lower) and 2i + 1 (upper).
void rootfinder::solve() {
    for (int i = 0; i < n; ++i) {
        symbol& u = *unknowns[size_t(i)];
        x[size_t(i)] = mdl->scalar(u)->value;
        bounds[2 * size_t(i)] = u.lower->eval();
        bounds[2 * size_t(i) + 1] = u.upper->eval();
    }
    bool solved;
    {
        fp_env_guard searching;
        solved = work.solve(x.data(), bounds.data(), tolerance(), interpreted_residual, this);
    }
    // A failed search makes every unknown NaN, and the dependents are still computed from that.
    if (!solved)
        for (double& v : x) v = NaN();
    // Residual calls leave the last point tried in the model, so the result has to be stored over
    // it.
    store(x.data());
}

void rootfinder::store(const double* xs) {
    const bool to_next = mdl->trial != 0;
    for (int i = 0; i < n; ++i) {
        scalar_record* r = mdl->scalar(*unknowns[size_t(i)]);
        (to_next ? r->next : r->value) = xs[i];
    }
    // Computed after the unknowns are written, since these definitions read the model's values and
    // not xs.
    for (symbol* s : others)
        compute_definition(*mdl, *s, to_next ? next_values(*mdl, *s) : current_values(*mdl, *s), loop_mode::evaluate);
}

// The equations also read the model, hence the store before they are evaluated.
void rootfinder::residual(const double* xs, double* f) {
    store(xs);
    for (int i = 0; i < n; ++i) f[i] = unknowns[size_t(i)]->step_eq.front().expr->eval();
}

// Plain function for the solver to call; context is the object that solve passed as this.
void rootfinder::interpreted_residual(const double* xs, double* f, void* context) {
    static_cast<rootfinder*>(context)->residual(xs, f);
}

double rootfinder::tolerance() const { return load_param(mdl->symbols[model::SS_ROOTTOL].param()); }

std::unique_ptr<rootfinder> make_rootfinder(model& m, symbol& head) {
    return std::unique_ptr<rootfinder>(new rootfinder(m, head));
}
