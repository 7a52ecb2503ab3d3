// CQuorvelDoc::QMRunAfter: the completion message of a solver job, which on
// the main thread shows the solved variables and runs the model once more
// with the solution (Execute lives with the final run, in tool_runs.cpp).
#pragma once

#include <vector>

#include "desktop/document/common/qmsg.h"
#include "desktop/document/quorvel_doc.h"
#include "desktop/document/run_settings.h"

class VarID;

class CQuorvelDoc::QMRunAfter : public QMsg {
public:
    explicit QMRunAfter(CQuorvelDoc* doc_) : QMsg(doc_) {}

    // Shows the collected variables, waits for the worker to become idle
    // (the solver posts this before it ends), then the final run.
    void Execute() override;
    // The variables to show, new objects the caller deletes.
    virtual void collect(std::vector<VarID*>& vars) = 0;
};

// The completion messages copy the settings they show when they are made,
// with their job: settings changed while the job runs do not change what
// its final run shows.

// After a boundary-value solve: the condition variables.
class CQuorvelDoc::QMRunAfterBVP : public CQuorvelDoc::QMRunAfter {
public:
    explicit QMRunAfterBVP(CQuorvelDoc* doc_);
    // One SymID per distinct condition variable, in symbol-table order.
    void collect(std::vector<VarID*>& vars) override;

private:
    std::vector<BVPInfo::Cond> conds_;
};

// After a curve fit: the datasets, then the fitted variables.
class CQuorvelDoc::QMRunAfterCurveFit : public CQuorvelDoc::QMRunAfter {
public:
    explicit QMRunAfterCurveFit(CQuorvelDoc* doc_);
    // Multiple fits: a DatID per distinct dataset in ascending id order,
    // then a SymID per distinct variable in symbol-table order; a single
    // fit: its dataset and its variable.
    void collect(std::vector<VarID*>& vars) override;

private:
    bool defined_ = false;  // the document had settings
    CurveFitInfo info_;
};
