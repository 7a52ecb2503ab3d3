// Curve fitting's objective: the weighted root-mean-square deviations of
// fitted model variables from datasets, each over the dataset points that
// lie inside [STARTTIME, STOPTIME].
#pragma once

#include <vector>

#include "desktop/document/run_settings.h"
#include "desktop/runs/evaluators.h"
#include "engine/dataset.h"
#include "engine/interpolate.h"
#include "engine/rcptr.h"

class CQuorvelDoc;

class CurveFitEval : public Evaluator::MinEval {
public:
    // One column of the evaluator's result matrix as a curve over TIME
    // (column 0); it sees the rows the matrix has now.
    class DS : public XYDataset {
    public:
        DS(const matrix<result_t>& results, int column) : results_(results), column_(column) {}
        int count() const override { return results_.rows; }
        double x(int i) const override { return results_(i, 0); }
        double y(int i) const override { return results_(i, column_); }

    private:
        const matrix<result_t>& results_;
        int column_;
    };

    // Main thread, with the worker idle (it reads STARTTIME and STOPTIME).
    // Throws std::runtime_error "Dataset \"NAME\" is disjoint" for a
    // dataset without points inside [STARTTIME, STOPTIME], and the dataset
    // manager's errors for a dataset that is gone.
    CurveFitEval(CQuorvelDoc* doc, const CurveFitInfo& info);

    // From here on the model stores TIME and the fitted variables only.
    void prepare() override;
    double eval() override;

    // One term of the objective.
    struct FitEntry {
        int column;
        RCPtr<XYDataset> held;  // keeps the dataset alive
        XYDataset* data;
        int first, last;  // the dataset points inside the run's time range
        float weight;
    };
    const std::vector<FitEntry>& Entries() const { return entries_; }

private:
    void AddEntry(int dataset, int column, float weight);

    CQuorvelDoc* doc_;
    std::vector<symbol*> stored_;  // TIME first, then the fitted variables
    std::vector<FitEntry> entries_;
    std::vector<RCPtr<XYDataset>> views_;  // one DS per entry, made once
    XYInterpolate interpolate_;
};
