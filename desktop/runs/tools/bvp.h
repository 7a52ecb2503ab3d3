// Boundary-value problems: the residual evaluator of the conditions, and
// the document's Boundary Value ODE command that shoots for the unknowns
// with Newton's method and makes a final run with the solution.
#pragma once

#include <vector>

#include "desktop/document/run_settings.h"
#include "desktop/runs/evaluators.h"

class CQuorvelDoc;

// One residual per condition, in the settings' order: the relative error of
// the variable's value at the condition's time, or the absolute one for a
// zero target. Once prepared, the model stores TIME and the condition
// variables only and runs to the latest condition time.
class BVPEval : public Evaluator::RootEval {
public:
    // Keeps its own copy of the conditions, so that settings changed while
    // the solve runs leave it alone; changes nothing in the model.
    BVPEval(CQuorvelDoc* doc, const BVPInfo& info);
    // Sets STOPTIME back when prepare() moved it.
    ~BVPEval() override;

    // Marks what is stored and moves STOPTIME to the latest condition time
    // (not before STARTTIME), with the windows' refresh queued.
    void prepare() override;
    void eval(double* residuals) override;

    // The result column of each condition's variable (TIME is column 0).
    const std::vector<int>& Columns() const { return columns_; }

private:
    // The variable of column `column` at time t, interpolated linearly
    // between the bracketing rows (extrapolated beyond them).
    double ValueAt(int column, double t) const;

    CQuorvelDoc* doc_;
    std::vector<BVPInfo::Cond> conds_;
    std::vector<symbol*> stored_;  // TIME first, then the condition variables
    bool started_ = false;
    double savedStop_ = 0;
    std::vector<int> columns_;
};
