// RunSimplex: the worker job that minimises a MinEval over model parameters,
// each confined to its range, with the downhill simplex method of Nelder
// and Mead. Curve fitting and optimisation start it.
#pragma once

#include <memory>
#include <vector>

#include "desktop/document/run_settings.h"
#include "desktop/runs/evaluators.h"
#include "desktop/runs/tools/solver_job.h"

class RunSimplex : public SolverJob {
public:
    // Copies the parameters (at least one), so that settings changed while
    // the job runs leave it alone. Owns the evaluator and the completion
    // message, which it posts only when the simplex converged. Reads the
    // "Pause After Curve Fit" preference now.
    RunSimplex(CQuorvelDoc* doc, const std::vector<OptParm>& params, double tolerance,
               Evaluator::MinEval* evaluator, QMsg* done);

    // Prepares the evaluator.
    void prepare() override { eval_->prepare(); }
    void run() override;

private:
    double* Vertex(int v) { return &coords_[static_cast<size_t>(v) * n_]; }
    // Sets the point's parameters, counts the run and evaluates; a NaN
    // objective ranks above every number.
    double Evaluate(const double* point);
    double Objective();
    // Tries to replace vertex w by c + f (w - c), c the centroid of the
    // others: false without a run when the point leaves a range, false
    // when its run raises a floating-point exception or it is no better.
    bool tryPoint(int w, double f);
    void Rank();
    bool Converged();
    void Collapse();
    // The parameters at the iteration's lowest vertex, else at the best
    // vertex evaluated, else back at their values before the job.
    void SetFinalPoint();

    std::vector<OptParm> params_;
    double tolerance_;
    std::unique_ptr<Evaluator::MinEval> eval_;
    bool pause_;
    int n_;
    std::vector<double> coords_;  // n + 1 vertices of n coordinates
    std::vector<double> values_;
    std::vector<char> current_;   // the vertex's value is that of its point
    std::vector<double> start_;   // the parameters before the job
    std::vector<double> trial_;
    int worst_ = 0, second_ = 0, lowest_ = -1;
};
