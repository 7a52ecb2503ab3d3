// The solver jobs' common part: the run dialog, parameter writes, failure
// reports and the completion message.
#include "desktop/runs/tools/solver_job.h"

#include "desktop/document/common/app_services.h"
#include "desktop/document/common/qmsg.h"
#include "desktop/document/quorvel_doc.h"
#include "desktop/runs/evaluators.h"
#include "desktop/runs/progress_dialog.h"
#include "desktop/runs/queued_errors.h"
#include "desktop/runs/worker.h"
#include "engine/symbol.h"

// Connects the solver jobs to their document and run dialog, and looks after a completion message
// that is posted at most once. The dialog is looked up through the worker thread on each call, and
// without one the calls do nothing. A message that was never posted is deleted with the job, so a
// solve that fails or is stopped triggers no follow-up.
SolverJob::SolverJob(CQuorvelDoc* doc, QMsg* done) : doc_(doc), done_(done) {}

SolverJob::~SolverJob() { delete done_; }

void SolverJob::SetParam(symbol* sym, double value) { doc_->SetParam(sym, value, true); }

RunDialog* SolverJob::Dialog() const { return thread ? thread->dialog : nullptr; }

void SolverJob::NextRun() {
    if (RunDialog* d = Dialog()) d->NextRun();
}

void SolverJob::SetStatus(unsigned stringId) {
    if (RunDialog* d = Dialog()) d->SetStatus(stringId);
}

void SolverJob::SetValue(double value) {
    if (RunDialog* d = Dialog()) d->SetValue(value);
}

void SolverJob::WaitDone() {
    if (RunDialog* d = Dialog()) d->WaitDone();
}

void SolverJob::Report(const Evaluator::Exception& failure) {
    const std::string text = failure.message();
    if (!text.empty()) QueueErrorMsg(doc_, text);
}

void SolverJob::PostCompletion() {
    if (!done_) return;
    QMsg* message = done_;
    // Cleared before the message is handed on, so that the destructor cannot delete it a second
    // time.
    done_ = nullptr;
    if (AppServices* app = TheApp()) app->PostMsg(message);
    else delete message;
}
