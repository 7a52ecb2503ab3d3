// RunSingle: the job of one model run, fresh or continuing a run; and
// QMRetry, the question that follows a fresh run's floating-point
// exceptions: run again with a smaller DT (or TOLERANCE), or keep the run.
#pragma once

#include "desktop/document/common/qmsg.h"
#include "desktop/runs/process.h"
#include "engine/model.h"
#include "engine/rcptr.h"

class CQuorvelDoc;
class QMRetry;
class Run;
class symbol;

class RunSingle : public Process, public model::notify {
public:
    // A fresh run when previous is null; otherwise the continuation of it.
    RunSingle(CQuorvelDoc* doc, ::model* mdl, RCPtr<Run> previous);

    // Worker thread: runs the engine into a new run and posts it to the
    // document: a continuation (its floating-point text queued as an error
    // first), or a pending run followed by its commit or, after
    // floating-point exceptions, by the retry question.
    void run() override;
    // The engine's halt poll: publishes the run's progress and answers the
    // worker's stop flag.
    bool halt_requested() override;

    CQuorvelDoc* doc;
    ::model* mdl;
    RCPtr<Run> previous;

protected:
    // Worker thread: the retry question for the document's failed runs:
    // fresh is the job to start again, kind the commit that follows when
    // the user declines. The proposal is half the current DT, or a tenth of
    // TOLERANCE with a variable-step method; no reduction is offered when
    // the symbol to reduce is `fixed` (a series over it).
    QMRetry* MakeRetry(Process* fresh, int errorFlags, int commitKind, const symbol* fixed = nullptr) const;
};

class QMRetry : public QMsg {
public:
    QMRetry(CQuorvelDoc* doc, Process* job, int errorFlags, int commitKind, symbol* sym, double newValue,
            bool retryPossible);
    // Deletes the job unless it was started.
    ~QMRetry() override;

    // Main thread: the floating-point text and, when the retry is possible,
    // the Yes/No question (No the default). Yes drops the pending runs,
    // sets the symbol and starts the job again once the worker is idle;
    // otherwise the pending runs are committed.
    void Execute() override;
    // The question's text.
    std::string Text() const;

    Process* job;  // owned until started
    int errorFlags;
    int commitKind;
    symbol* sym;  // DT, or TOLERANCE for a variable-step method
    double newValue;
    bool retryPossible;

private:
    void Retry();
};
