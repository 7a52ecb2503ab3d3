// The single-run job on the worker thread, and the retry question it posts
// after floating-point exceptions, answered on the main thread.
#include "desktop/runs/single_run.h"

#include <cstdio>
#include <string>

#include "desktop/document/common/app_services.h"
#include "desktop/document/common/drain_gate.h"
#include "desktop/document/common/expression_helpers.h"
#include "desktop/document/param_value.h"
#include "desktop/document/quorvel_doc.h"
#include "desktop/runs/progress_dialog.h"
#include "desktop/runs/queued_errors.h"
#include "desktop/runs/run.h"
#include "desktop/runs/run_commands.h"
#include "desktop/runs/run_state.h"
#include "desktop/runs/worker.h"
#include "engine/symbol.h"
#include "platform/ui/message_box.h"

namespace {

// A run's outcome reaches the document through posted messages, not through return values. The job
// executes the engine into a new run and posts it; a fresh run is then followed by either a commit
// or a QMRetry that carries a second job ready to start. The message's answer decides the rest:
// the pending runs are committed, or they are dropped, the step symbol is reduced and the carried
// job goes to the worker.
constexpr double kStepFactor = 0.5;        // DT of a fixed-step method
constexpr double kToleranceFactor = 0.1;  // TOLERANCE of a variable-step method

}  // namespace

RunSingle::RunSingle(CQuorvelDoc* doc_, ::model* mdl_, RCPtr<Run> previous_)
    : doc(doc_), mdl(mdl_), previous(std::move(previous_)) {}

bool RunSingle::halt_requested() {
    PublishProgress(ScaleProgress(mdl->progress()));
    return StopRequested();
}

void RunSingle::run() {
    // The engine reaches halt_requested() through this pointer, so it is set before execute() and
    // cleared at the end; otherwise the model would keep pointing at a finished job.
    mdl->notify_obj = this;
    RCPtr<Run> result(new Run);
    // When execute() returns false nothing is posted, so the document gets neither a run nor a
    // commit.
    if (result->execute(*mdl, previous.get(), *doc)) {
        if (previous) {
            if (result->errorFlags) QueueErrorMsg(doc, FPExceptionMessage(result->errorFlags));
            doc->PostSaveCont(result);
        } else {
            // The run is posted ahead of its commit or question, because both act on the pending
            // runs.
            doc->PostSaveRun(result, false);
            if (result->errorFlags)
                PostQueued(MakeRetry(new RunSingle(doc, mdl, nullptr), result->errorFlags, CQuorvelDoc::kCommitSingle));
            else
                doc->PostCommitRuns(CQuorvelDoc::kCommitSingle);
        }
    }
    mdl->notify_obj = nullptr;
}

// With DT at 0.1 the proposal is 0.05; with TOLERANCE at 0.001 it is 0.0001. A null `fixed`
// matches no symbol, so the retry is then offered.
QMRetry* RunSingle::MakeRetry(Process* fresh, int errorFlags, int commitKind, const symbol* fixed) const {
    const bool variableStep = doc->IsVariableStep();
    symbol& sym = mdl->symbols[variableStep ? ::model::SS_TOLERANCE : ::model::SS_DT];
    const double proposed = LoadParam(sym) * (variableStep ? kToleranceFactor : kStepFactor);
    return new QMRetry(doc, fresh, errorFlags, commitKind, &sym, proposed, &sym != fixed);
}

QMRetry::QMRetry(CQuorvelDoc* doc_, Process* job_, int errorFlags_, int commitKind_, symbol* sym_, double newValue_,
                 bool retryPossible_)
    : QMsg(doc_),
      job(job_),
      errorFlags(errorFlags_),
      commitKind(commitKind_),
      sym(sym_),
      newValue(newValue_),
      retryPossible(retryPossible_) {}

// Retry() nulls the pointer once the worker has accepted the job, so this deletes a job that was
// declined or refused.
QMRetry::~QMRetry() { delete job; }

std::string QMRetry::Text() const {
    std::string text = FPExceptionMessage(errorFlags);
    if (!retryPossible) return text;
    char value[64];
    std::snprintf(value, sizeof value, "%f", newValue);
    text += "\nPress 'No' to stop the run so you can check your equations for conditions which could cause that error.";
    text += "\nPress 'Yes' to reduce " + sym->name + " to " + value + " and automatically run the model again.";
    text += "\nIf " + sym->name + " gets too small, you could run ouf of memory to calculate all of the points.";
    return text;
}

void QMRetry::Execute() {
    if (!retryPossible) {
        ui::AfxMessageBox(Text(), ui::MbOk);
    } else if (ui::AfxMessageBox(Text(), ui::MbYesNo | ui::MbDefButton2) == ui::Button::Yes) {
        Retry();
        // Returns before the commit below, since Retry() has already dropped the runs it would
        // commit.
        return;
    }
    doc->PostCommitRuns(commitKind);
}

void QMRetry::Retry() {
    doc->DropPendingRuns();
    doc->SetParam(sym, newValue, false);
    doc->SetModifiedFlag();
    Thread* worker = TheWorker();
    // The question is posted from inside the old job's run(), so that job may still be finishing
    // when the answer comes.
    if (worker) WaitServingMain(worker->idle);
    AppServices* app = TheApp();
    const bool running = app && app->RunningDoc();
    // The counter starts again before the job does: the job counts its
    // first run at once, and a reset after it would hide that count.
    if (RunDialog* dialog = TheRunDialog(); running && dialog) dialog->runCounter = 0;
    if (!worker || !worker->Start(job)) {
        ui::AfxMessageBox("Error retrying process", ui::MbIconError);
        return;
    }
    // The worker has the job now; clearing the pointer keeps the destructor from deleting it.
    job = nullptr;
    if (!running) WaitThenEnterRunState(doc, nullptr);
}
