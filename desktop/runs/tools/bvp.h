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
// zero target. While it exists the model stores TIME and the condition
// variables only and runs to the latest condition time.
class BVPEval : public Evaluator::RootEval {
public:
    // The settings are borrowed and must not change while it exists.
    BVPEval(CQuorvelDoc* doc, const BVPInfo& info);
    // Sets STOPTIME back.
    ~BVPEval() override;

    void eval(double* residuals) override;

    // The result column of each condition's variable (TIME is column 0).
    const std::vector<int>& Columns() const { return columns_; }

private:
    // The variable of column `column` at time t, interpolated linearly
    // between the bracketing rows (extrapolated beyond them).
    double ValueAt(int column, double t) const;

    CQuorvelDoc* doc_;
    const BVPInfo& info_;
    double savedStop_;
    std::vector<int> columns_;
};
