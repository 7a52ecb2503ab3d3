// The sensitivity job, which turns runs with one parameter changed a little
// into derivatives by that parameter, and the time-step check, which runs
// the model with its DT (or TOLERANCE) and with a tenth of it.
#include <vector>

#include "desktop/document/param_value.h"
#include "desktop/document/quorvel_doc.h"
#include "desktop/runs/multi_run.h"
#include "desktop/runs/queued_errors.h"
#include "desktop/runs/run.h"
#include "engine/symbol.h"

namespace {

// The relative change of a sensitivity parameter, 2^-10; also the change of
// a parameter whose value is 0.
constexpr double kPerturbation = 0.0009765625;
// The time-step check's second run uses this much of the symbol's value.
constexpr double kFinerStep = 0.1;
constexpr int kCheckRuns = 2;

}  // namespace

RunSensitivity::RunSensitivity(CQuorvelDoc* doc_) : RunMultiple(doc_) {
    if (doc_->sensitivityInfo) params_ = doc_->sensitivityInfo->symbols;
}

int RunSensitivity::count() {
    errorFlags_ = 0;
    return int(params_.size()) + 1;
}

bool RunSensitivity::step() {
    if (index == 0) {
        base_ = RCPtr<Run>(new Run);
        if (!base_->execute(*mdl, nullptr, *doc)) return false;
        errorFlags_ = base_->errorFlags;
        return base_->ok;
    }
    symbol* p = params_[size_t(index - 1)];
    const double value = LoadParam(*p);
    double dp = value * kPerturbation;
    if (dp == 0) dp = kPerturbation;
    doc->SetParam(p, value + dp, true);
    RCPtr<Run> made(new Run);
    const bool executed = made->execute(*mdl, nullptr, *doc);
    doc->SetParam(p, value, true);
    if (!executed) return false;
    if (!made->ok) {
        errorFlags_ = made->errorFlags;
        return false;
    }
    // The difference is taken over the base run's rows and columns: a run
    // of another shape would be read past its end.
    const Run::Matrix& base = base_->matrix;
    Run::Matrix& x = made->matrix;
    if (base_->dimsChanged() || x.rows != base.rows || x.cols != base.cols) {
        DimensionsChanged();
        return false;
    }
    for (int row = 0; row < base.rows; ++row) {
        for (int j = 1; j < base.cols; ++j) {
            const size_t k = size_t(row) * size_t(base.cols) + size_t(j);
            x.data[k] = float((double(x.data[k]) - double(base.data[k])) / dp);
        }
    }
    made->title = p->name;
    doc->PostSaveRun(made, true);
    return true;
}

void RunSensitivity::finish() {
    if (errorFlags_)
        PostQueued(MakeRetry(new RunSensitivity(doc), errorFlags_, CQuorvelDoc::kCommitMultiple));
    else
        doc->PostCommitRuns(CQuorvelDoc::kCommitMultiple);
}

RunCheckDT::RunCheckDT(CQuorvelDoc* doc_)
    : RunMultiple(doc_),
      sym_(&doc_->model->symbols[doc_->IsVariableStep() ? ::model::SS_TOLERANCE : ::model::SS_DT]) {}

int RunCheckDT::count() {
    saved_ = LoadParam(*sym_);
    errorFlags_ = 0;
    return kCheckRuns;
}

bool RunCheckDT::step() {
    if (index == 1) doc->SetParam(sym_, saved_ * kFinerStep, true);
    RCPtr<Run> made(new Run);
    if (!made->execute(*mdl, nullptr, *doc)) return false;
    doc->PostSaveRun(made, true);
    errorFlags_ = made->errorFlags;
    return made->ok;
}

void RunCheckDT::finish() {
    // The reduction comes from the value as it stands (a tenth after a
    // failed second run); the symbol is restored before the question is
    // queued, so that a Yes answered meanwhile is not undone here.
    QMRetry* retry =
        errorFlags_ ? MakeRetry(new RunCheckDT(doc), errorFlags_, CQuorvelDoc::kCommitCheckDT) : nullptr;
    doc->SetParam(sym_, saved_, true);
    if (retry)
        PostQueued(retry);
    else
        doc->PostCommitRuns(CQuorvelDoc::kCommitCheckDT);
}
