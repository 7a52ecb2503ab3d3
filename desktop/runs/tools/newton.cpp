// Newton shooting: random starts inside the unknowns' box, Newton steps
// that must lower the sum of squared residuals and stay in the box, and the
// best point of every attempt kept for the end.
#include "desktop/runs/tools/newton.h"

#include <cmath>
#include <limits>

#include "desktop/document/param_value.h"
#include "engine/symbol.h"

namespace {

// Searches for parameter values that bring a root evaluator's residuals to zero. run draws a
// random start and hands it to solveFrom, which iterates Newton steps until it converges or gives
// up, and run then draws the next start. Both share x_ as the current point and best_ with
// bestNorm_ as the lowest point over all attempts, which run writes back to the parameters at the
// end.
constexpr uint32_t kLcgMultiplier = 1664525u;
constexpr uint32_t kLcgIncrement = 1013904223u;
constexpr int kSecondIndex = 147;
constexpr double kTwoToMinus32 = 1.0 / 4294967296.0;
constexpr double kRelativeStep = 1e-6;  // the Jacobian's forward difference
constexpr double kInfinity = std::numeric_limits<double>::infinity();

}  // namespace

void RunNewton::Random::seed(uint32_t s) {
    first_ = 0;
    // Starting 147 words ahead in a ring of 250 means each draw multiplies the word from 250 draws
    // ago by the one from 103 draws ago.
    second_ = kSecondIndex;
    for (uint32_t& word : words_) {
        s = s * kLcgMultiplier + kLcgIncrement;
        // The product of odd words is odd modulo 2^32, so no word can become 0 and wipe out the
        // sequence. This also keeps fraction above 0.
        word = s | 1u;
    }
}

uint32_t RunNewton::Random::next() {
    const uint32_t draw = words_[first_] *= words_[second_];
    if (++first_ == kWords) first_ = 0;
    if (++second_ == kWords) second_ = 0;
    return draw;
}

double RunNewton::Random::fraction() { return next() * kTwoToMinus32; }

RunNewton::RunNewton(CQuorvelDoc* doc, const std::vector<OptParm>& unknowns, double tolerance,
                     Evaluator::RootEval* evaluator, QMsg* done)
    : SolverJob(doc, done),
      unknowns_(unknowns),
      eval_(evaluator),
      tolerance_(tolerance),
      n_(static_cast<int>(unknowns.size())),
      x_(n_),
      f_(n_),
      g_(n_),
      best_(n_),
      bestNorm_(kInfinity) {
    jacobian_.alloc(n_);
}

void RunNewton::SetUnknowns(const std::vector<double>& point) {
    for (int i = 0; i < n_; ++i) SetParam(unknowns_[i].sym, point[i]);
}

void RunNewton::run() {
    ::model* const m = eval_->model_;
    InstallHaltPoll(m);
    bool onePoint = true;
    for (int i = 0; i < n_; ++i) {
        // The present values serve as the best point until a run gives a finite norm, so a job
        // that never gets one leaves the parameters as it found them.
        best_[i] = LoadParam(*unknowns_[i].sym);
        if (unknowns_[i].min != unknowns_[i].max) onePoint = false;
    }
    bestNorm_ = kInfinity;
    // A fixed seed makes a repeated solve try the same starts in the same order.
    seedRandom(0);
    bool converged = false;
    try {
        // There is no limit on attempts. The loop ends on convergence, a one-point box, a stop
        // request or an evaluator exception other than the math errors Residuals absorbs.
        for (;;) {
            for (int i = 0; i < n_; ++i) {
                const OptParm& u = unknowns_[i];
                // With a range of 2 to 6 and a draw of 0.25 the start is 3.
                x_[i] = u.min + (u.max - u.min) * random_.fraction();
            }
            if (solveFrom()) {
                converged = true;
                break;
            }
            // Every start of a one-point box is the same start.
            if (onePoint || StopRequested()) break;
        }
    } catch (const Evaluator::Exception& failure) {
        Report(failure);
    }
    SetUnknowns(best_);
    RemoveHaltPoll(m);
    if (converged) PostCompletion();
}

bool RunNewton::Residuals(double* out) {
    NextRun();
    try {
        eval_->eval(out);
    } catch (const Evaluator::ExMath&) {
        // A math error spoils only this attempt, so run can go on from another start.
        return false;
    }
    return true;
}

bool RunNewton::solveFrom() {
    double prevNorm = kInfinity;
    for (;;) {
        SetUnknowns(x_);
        if (!Residuals(f_.data())) return false;
        double norm = 0;
        for (int i = 0; i < n_; ++i) norm += f_[i] * f_[i];
        // prevNorm starts infinite, so a first finite norm passes; after that an equal or larger
        // one ends the attempt, which rules out endless cycling.
        if (!std::isfinite(norm) || !(norm < prevNorm)) return false;
        if (norm < bestNorm_) {
            best_ = x_;
            bestNorm_ = norm;
            SetValue(std::sqrt(norm));
        }
        if (norm == 0) return true;
        prevNorm = norm;

        double** const J = jacobian_.rows;
        for (int j = 0; j < n_; ++j) {
            // The step scales with the unknown: 200 gives 2e-4. At 0 that would vanish and the
            // difference quotient with it, so 1e-6 is used instead.
            double h = x_[j] * kRelativeStep;
            if (h == 0) h = kRelativeStep;
            // Written without a refresh: undone right after the run.
            symbol& param = *unknowns_[j].sym;
            StoreParam(param, x_[j] + h);
            const bool ok = Residuals(g_.data());
            // The step as the parameter actually holds it.
            const double d = 1 / (LoadParam(param) - x_[j]);
            StoreParam(param, x_[j]);
            if (!ok) return false;
            for (int i = 0; i < n_; ++i) J[i][j] = (g_[i] - f_[i]) * d;
        }
        imc_lu_decomp(J, g_.data(), n_);
        // The solve leaves the Newton step in f_, replacing the residuals; below it is tested and
        // then subtracted from x_.
        imc_lu_solve(J, f_.data(), n_);

        bool converged = true;
        for (int i = 0; i < n_; ++i) {
            const double s = f_[i];
            if (!std::isfinite(s)) return false;
            // The step is judged relative to the unknown, or as it is when the unknown is 0. With
            // a tolerance of 0.001, a step of 0.04 at 50 passes as 0.0008.
            const double r = x_[i] != 0 ? s / x_[i] : s;
            if (std::fabs(r) > tolerance_) {
                converged = false;
                break;
            }
        }
        if (converged) return true;
        for (int i = 0; i < n_; ++i) {
            x_[i] -= f_[i];
            // A step out of the box is not clamped; it ends the attempt and run draws a new start.
            if (x_[i] < unknowns_[i].min || x_[i] > unknowns_[i].max) return false;
        }
    }
}
