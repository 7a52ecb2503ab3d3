// The running state of a model document (the run dialog shown, its editing
// controls disabled), and the document's seam to the worker thread and the
// run dialog.
#pragma once

#include "desktop/document/document_services.h"
#include "desktop/runs/progress_dialog.h"

class CQuorvelDoc;
class Thread;
struct ParamRecord;

// Makes the document the running document and starts the run dialog for it
// in the mode; the Equations window's Run button, the Parameters window and
// the slider bar are disabled and the graph windows' run buttons follow a
// run of that parameter-plot setting (null: a time run).
void EnterRunState(CQuorvelDoc* doc, const ParamRecord* paramPlot, RunDialog::Mode mode);
// Clears the application's running document and hides the run dialog; with
// enableWindows the document's windows leave their running state too.
void LeaveRunState(CQuorvelDoc* doc, bool enableWindows);
// With the wait cursor, waits up to 500 ms for the worker to become idle;
// when it is still busy, the document enters the running state (progress
// mode), so that a short run never shows the dialog.
void WaitThenEnterRunState(CQuorvelDoc* doc, const ParamRecord* paramPlot);

// The worker and run dialog of the installed services; null while none is
// installed.
Thread* TheWorker();
RunDialog* TheRunDialog();

// The worker and the run dialog as the document reaches them; installs
// itself for its lifetime.
class WorkerServices : public RunServices {
public:
    WorkerServices(Thread& worker, RunDialog& dialog);
    ~WorkerServices() override;

    bool WorkerBusy() const override;
    void StopWorker() override;
    void WaitWorkerIdle() override;
    void LeaveRunState(CQuorvelDoc& doc, bool enableWindows) override;
    void RunModel(CQuorvelDoc& doc) override;
    bool ContinueRun(CQuorvelDoc& doc) override;
    bool CanContinue(CQuorvelDoc& doc) override;
    void RunToolCommand(CQuorvelDoc& doc, uint32_t id) override;

    Thread& worker;
    RunDialog& dialog;
};
