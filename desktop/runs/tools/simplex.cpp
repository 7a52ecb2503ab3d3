// The downhill simplex job: the initial simplex from the guesses, ranking,
// reflection, expansion, contraction and collapse inside the ranges, and
// the relative-spread convergence test.
#include "desktop/runs/tools/simplex.h"

#include <cmath>
#include <limits>

#include "desktop/document/common/app_services.h"
#include "desktop/document/common/preferences.h"
#include "desktop/document/param_value.h"
#include "engine/symbol.h"
#include "resources/resource_ids.h"

namespace {

// Minimises an evaluator's value over n parameters using n + 1 vertices, the rows of coords_, with
// their objectives in values_. After evaluating the guesses, run() loops: Rank finds the worst,
// second worst and lowest vertices, Converged may end the loop, and otherwise tryPoint replaces
// the worst vertex or Collapse pulls the others towards the lowest. Trying points overwrites the
// model's parameters, so SetFinalPoint must come after the last evaluation, both on success and
// after a failure.
constexpr double kInfinity = std::numeric_limits<double>::infinity();
// Factors for tryPoint, measured from the centroid of the other vertices. With the centroid at 10
// and the vertex at 14 they give 6, 18 and 12.
constexpr double kReflect = -1, kExpand = 2, kContract = 0.5;

bool PauseAfterFit() {
    AppServices* app = TheApp();
    return app && app->Prefs().pauseCurveFit;
}

}  // namespace

// n_ is declared ahead of the arrays sized from it, so it is initialised first. Three parameters
// need 4 * 3 = 12 coordinates.
RunSimplex::RunSimplex(CQuorvelDoc* doc, const std::vector<OptParm>& params, double tolerance,
                       Evaluator::MinEval* evaluator, QMsg* done)
    : SolverJob(doc, done),
      params_(params),
      tolerance_(tolerance),
      eval_(evaluator),
      pause_(PauseAfterFit()),
      n_(static_cast<int>(params.size())),
      coords_(static_cast<size_t>(n_ + 1) * n_),
      values_(n_ + 1, kInfinity),
      current_(n_ + 1, 0),
      start_(n_),
      trial_(n_) {}

double RunSimplex::Objective() {
    const double value = eval_->eval();
    // Comparisons with NaN are false, so Rank could not place such a vertex; infinity makes it the
    // worst.
    return std::isnan(value) ? kInfinity : value;
}

double RunSimplex::Evaluate(const double* point) {
    for (int i = 0; i < n_; ++i) SetParam(params_[i].sym, point[i]);
    NextRun();
    return Objective();
}

void RunSimplex::run() {
    ::model* const m = eval_->model_;
    InstallHaltPoll(m);
    SetStatus(IDS_SIMPLEX_INITIALIZING);
    // Saved before the first evaluation overwrites the parameters.
    for (int i = 0; i < n_; ++i) start_[i] = LoadParam(*params_[i].sym);
    try {
        for (int v = 0; v <= n_; ++v) {
            double* point = Vertex(v);
            // Vertex v takes guess2 in coordinate v only, and the last vertex takes guess1
            // throughout. Two parameters give (guess2, guess1), (guess1, guess2) and (guess1,
            // guess1).
            for (int i = 0; i < n_; ++i) point[i] = i == v ? params_[i].guess2 : params_[i].guess1;
            values_[v] = Evaluate(point);
            current_[v] = 1;
        }
        double best = kInfinity;
        for (;;) {
            Rank();
            if (values_[lowest_] < best) {
                best = values_[lowest_];
                SetValue(best);
            }
            if (Converged()) {
                SetStatus(IDS_SIMPLEX_FINISHED);
                if (pause_) WaitDone();
                SetFinalPoint();
                RemoveHaltPoll(m);
                PostCompletion();
                return;
            }
            SetStatus(IDS_SIMPLEX_REFLECTING);
            // The indices are not ranked again yet, so values_[worst_] is now the reflected value.
            // If it would still be the worst, the reflected point is kept but contracted next.
            if (tryPoint(worst_, kReflect) && values_[worst_] < values_[second_]) {
                if (values_[worst_] < values_[lowest_]) {
                    SetStatus(IDS_SIMPLEX_EXPANDING);
                    // The result is ignored: when the expansion fails, the reflected point simply
                    // stays.
                    tryPoint(worst_, kExpand);
                }
                continue;
            }
            SetStatus(IDS_SIMPLEX_CONTRACTING);
            if (tryPoint(worst_, kContract)) continue;
            SetStatus(IDS_SIMPLEX_COLLAPSING);
            Collapse();
        }
    } catch (const Evaluator::Exception& failure) {
        Report(failure);
    }
    // Reached only after an evaluator exception. The completion message is not posted here, and
    // the destructor deletes it.
    SetFinalPoint();
    RemoveHaltPoll(m);
}

void RunSimplex::Rank() {
    // Seeds the ranking from vertices 0 and 1, which is why at least one parameter is needed. For
    // the values 5, 2, 9 it starts with worst 0 and lowest 1; then 9 makes vertex 2 the worst and
    // vertex 0 the second.
    if (values_[1] > values_[0]) {
        worst_ = 1;
        lowest_ = 0;
    } else {
        worst_ = 0;
        lowest_ = 1;
    }
    second_ = lowest_;
    for (int v = 2; v <= n_; ++v) {
        if (values_[v] > values_[worst_]) {
            second_ = worst_;
            worst_ = v;
        } else if (values_[v] > values_[second_]) {
            second_ = v;
        } else if (values_[v] < values_[lowest_]) {
            lowest_ = v;
        }
    }
}

bool RunSimplex::Converged() {
    for (int i = 0; i < n_; ++i) {
        double lo = Vertex(0)[i], hi = lo;
        for (int v = 1; v <= n_; ++v) {
            lo = std::fmin(lo, Vertex(v)[i]);
            hi = std::fmax(hi, Vertex(v)[i]);
        }
        // The spread is relative to the coordinate's size, and objective values play no part. At
        // tolerance 0.001, 9.996 to 10.004 passes: 0.008 against 0.0005 * 20 = 0.01.
        if (!(hi - lo <= 0.5 * tolerance_ * (std::fabs(hi) + std::fabs(lo)))) return false;
    }
    return true;
}

bool RunSimplex::tryPoint(int w, double f) {
    // Lets the sum run over all vertices, w included, and corrects for it in b. For n = 2 and f =
    // -1, a is 1 and b is -2, so the result is the other two vertices' sum minus w.
    const double a = (1 - f) / n_;
    const double b = f - a;
    const double* point = Vertex(w);
    for (int i = 0; i < n_; ++i) {
        double sum = 0;
        for (int v = 0; v <= n_; ++v) sum += Vertex(v)[i];
        const double t = b * point[i] + a * sum;
        // Coordinates already written stay in the model, which does no harm because the next
        // evaluation and SetFinalPoint set all n again.
        if (t < params_[i].min || t > params_[i].max) return false;
        SetParam(params_[i].sym, t);
        trial_[i] = t;
    }
    NextRun();
    double value;
    try {
        value = Objective();
    } catch (const Evaluator::ExMath&) {
        return false;
    }
    if (!(value < values_[w])) return false;
    // The vertex changes only after its run succeeded and improved, so a rejected trial leaves the
    // simplex intact.
    for (int i = 0; i < n_; ++i) Vertex(w)[i] = trial_[i];
    values_[w] = value;
    return true;
}

void RunSimplex::Collapse() {
    const int lowest = lowest_;
    lowest_ = -1;  // a failure from here on picks the best evaluated vertex
    const double* low = Vertex(lowest);
    for (int v = 0; v <= n_; ++v) {
        if (v == lowest) continue;
        double* point = Vertex(v);
        for (int i = 0; i < n_; ++i) point[i] = (low[i] + point[i]) * 0.5;
        // The point has moved but its value is still the old one; if Evaluate throws, this flag
        // keeps SetFinalPoint from choosing the vertex.
        current_[v] = 0;
        values_[v] = Evaluate(point);
        current_[v] = 1;
    }
}

void RunSimplex::SetFinalPoint() {
    int chosen = lowest_;
    // lowest_ is negative before the first Rank and during Collapse.
    if (chosen < 0) {
        for (int v = 0; v <= n_; ++v)
            if (current_[v] && (chosen < 0 || values_[v] < values_[chosen])) chosen = v;
    }
    const double* point = chosen >= 0 ? Vertex(chosen) : start_.data();
    for (int i = 0; i < n_; ++i) SetParam(params_[i].sym, point[i]);
}
