// RunNewton: the worker job that solves a boundary-value problem by
// shooting: Newton's method with a forward-difference Jacobian on the
// residuals of a root evaluator, restarted from pseudo-random points inside
// the unknowns' ranges until one start converges or the user stops it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "desktop/document/run_settings.h"
#include "desktop/runs/evaluators.h"
#include "desktop/runs/tools/solver_job.h"
#include "engine/plugin_imeth.h"

class RunNewton : public SolverJob {
public:
    // The job's own generator of starting points: a lagged multiplicative
    // generator over 250 odd words.
    class Random {
    public:
        void seed(uint32_t s);
        uint32_t next();
        // The next draw as a fraction in (0, 1).
        double fraction();

    private:
        static constexpr int kWords = 250;
        uint32_t words_[kWords] = {};
        int first_ = 0;
        int second_ = 0;
    };

    // Copies the unknowns, so that settings changed while the job runs
    // leave it alone. The job owns the evaluator and the completion
    // message, which it posts only when a start converges.
    RunNewton(CQuorvelDoc* doc, const std::vector<OptParm>& unknowns, double tolerance,
              Evaluator::RootEval* evaluator, QMsg* done);

    // Prepares the evaluator.
    void prepare() override { eval_->prepare(); }
    void run() override;

    // The smallest sum of squared residuals seen (infinite before any).
    double BestNorm() const { return bestNorm_; }

private:
    // One Newton attempt from x_; true on convergence.
    bool solveFrom();
    // Residuals into `out` at the parameters as set; false when the run
    // raised a floating-point exception.
    bool Residuals(double* out);
    void seedRandom(uint32_t s) { random_.seed(s); }
    void SetUnknowns(const std::vector<double>& point);

    const std::vector<OptParm> unknowns_;
    std::unique_ptr<Evaluator::RootEval> eval_;
    double tolerance_;
    int n_;
    std::vector<double> x_, f_, g_, best_;
    LUMatrix jacobian_;
    double bestNorm_;
    Random random_;
};
