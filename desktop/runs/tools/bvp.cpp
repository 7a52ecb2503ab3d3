// The boundary-value residuals and the Boundary Value ODE command.
#include "desktop/runs/tools/bvp.h"

#include <algorithm>
#include <limits>

#include "desktop/document/file/var_ids.h"
#include "desktop/document/param_value.h"
#include "desktop/document/quorvel_doc.h"
#include "desktop/runs/run_commands.h"
#include "desktop/runs/tools/run_after.h"
#include "desktop/runs/tools/bvp_dialog.h"
#include "desktop/runs/tools/newton.h"
#include "desktop/runs/tools/solver_job.h"
#include "desktop/runs/tools/tool_runs.h"
#include "engine/model.h"

namespace {

// Turns boundary conditions into a root-finding problem and starts its solution. The command lets
// the dialog store the settings, then hands RunNewton an evaluator and a follow-up message, each
// with its own copy of the conditions. The evaluator's prepare() must come before eval(): it sets
// what is stored and how far the model runs, and eval() then runs the model and reads one residual
// per condition from the result table.
symbol& System(::model* m, int index) { return m->symbols[index]; }

}  // namespace

BVPEval::BVPEval(CQuorvelDoc* doc, const BVPInfo& info) : RootEval(doc->model), doc_(doc), conds_(info.conds) {
    stored_.push_back(&System(model_, model::SS_TIME));
    for (const BVPInfo::Cond& c : conds_) stored_.push_back(c.var);
    // The columns are positions in the same list that prepare() passes to StoreOnly().
    for (const BVPInfo::Cond& c : conds_) columns_.push_back(ColumnOf(stored_, c.var));
}

BVPEval::~BVPEval() {
    if (started_) doc_->SetParam(&System(model_, model::SS_STOPTIME), savedStop_, true);
}

void BVPEval::prepare() {
    StoreOnly(stored_);
    double stop = LoadParam(System(model_, model::SS_STARTTIME));
    for (const BVPInfo::Cond& c : conds_) stop = std::max(stop, c.time);
    symbol& stopTime = System(model_, model::SS_STOPTIME);
    // Saved before the change below; started_ tells the destructor that there is a value to put
    // back.
    savedStop_ = LoadParam(stopTime);
    started_ = true;
    doc_->SetParam(&stopTime, stop, true);
}

// Bisects on column 0, which must ascend. With rows at 0, 1, 2, 3 and t = 1.5 the bracket narrows
// from 0..3 to 1..3 to 1..2. A t outside the table ends in the first or last pair; a single row
// gives its value as it is, and an empty table gives NaN.
double BVPEval::ValueAt(int column, double t) const {
    const int rows = results.rows;
    if (rows == 0) return std::numeric_limits<double>::quiet_NaN();
    int lo = 0, hi = rows - 1;
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        if (t >= results(mid, 0)) lo = mid;
        else hi = mid;
    }
    if (hi == lo) return results(lo, column);
    const double tLo = results(lo, 0), tHi = results(hi, 0);
    const double yLo = results(lo, column), yHi = results(hi, column);
    return (yLo * (tHi - t) + (t - tLo) * yHi) / (tHi - tLo);
}

void BVPEval::eval(double* residuals) {
    run();
    for (size_t k = 0; k < conds_.size(); ++k) {
        const BVPInfo::Cond& c = conds_[k];
        const double v = ValueAt(columns_[k], c.time);
        // A target of 2.5 reached as 3 gives 0.2; a zero target cannot be divided by, so the value
        // itself is the residual.
        residuals[k] = c.value != 0 ? (v - c.value) / c.value : v;
    }
}

CQuorvelDoc::QMRunAfterBVP::QMRunAfterBVP(CQuorvelDoc* doc_) : QMRunAfter(doc_) {
    if (doc->bvpInfo) conds_ = doc->bvpInfo->conds;
}

void CQuorvelDoc::QMRunAfterBVP::collect(std::vector<VarID*>& vars) {
    for (symbol& s : doc->model->symbols) {
        for (const BVPInfo::Cond& c : conds_) {
            if (c.var != &s) continue;
            vars.push_back(new SymID(&s));
            // A variable with several conditions is collected once.
            break;
        }
    }
}

void CQuorvelDoc::OnBoundaryValueODE() {
    if (RefuseWhileBusy(*this) || !EnsureCompiled(false)) return;
    BVPDialog dialog(*this);
    if (dialog.DoModal() != ui::kIdOk) return;
    // The dialog's own loop may have let another job start meanwhile.
    if (RefuseWhileBusy(*this)) return;
    auto* job = new RunNewton(this, bvpInfo->params, bvpInfo->tolerance, new BVPEval(this, *bvpInfo),
                              new QMRunAfterBVP(this));
    StartToolJob(*this, job);
    SetModifiedFlag();
}
