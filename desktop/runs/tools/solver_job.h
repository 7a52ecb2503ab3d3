// SolverJob: what the solver jobs (Newton shooting, downhill simplex) share:
// their document, the halt poll they install in the model, the run dialog's
// counter, status and value, parameter writes and the completion message.
#pragma once

#include "desktop/runs/process.h"
#include "engine/model.h"

class CQuorvelDoc;
class QMsg;
class RunDialog;
class symbol;

namespace Evaluator {
class Exception;
}

class SolverJob : public Process, public model::notify {
public:
    // The job owns the completion message (which may be null) until it
    // posts it.
    SolverJob(CQuorvelDoc* doc, QMsg* done);
    ~SolverJob() override;

    // The worker's stop flag.
    bool halt_requested() override { return StopRequested(); }

protected:
    // Installs (removes) the job as the model's halt poll.
    void InstallHaltPoll(::model* m) { m->notify_obj = this; }
    void RemoveHaltPoll(::model* m) { m->notify_obj = nullptr; }

    // A parameter's new value, with the windows' refresh queued.
    void SetParam(symbol* sym, double value);

    // The run dialog of the job's worker (nothing without one).
    void NextRun();
    void SetStatus(unsigned stringId);
    void SetValue(double value);
    // Shows "Done" and waits until the user presses it.
    void WaitDone();

    // Queues a failure's text for the document; a stop's empty text shows
    // nothing.
    void Report(const Evaluator::Exception& failure);
    // Posts the completion message, which the job then no longer owns.
    void PostCompletion();

    CQuorvelDoc* doc_;

private:
    RunDialog* Dialog() const;

    QMsg* done_;
};
