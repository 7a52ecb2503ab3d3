// The running state of a model document, and the document's seam to the
// worker thread and the run dialog.
#pragma once

#include "desktop/document/document_services.h"

class CQuorvelDoc;
class RunDialog;
class Thread;

// Clears the application's running document and hides the run dialog; with
// enableWindows the document's windows leave their running state too.
void LeaveRunState(CQuorvelDoc* doc, bool enableWindows);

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
    void RunTool(CQuorvelDoc& doc, uint32_t command) override;

    // The installed worker services, or null.
    static WorkerServices* Installed();
    Thread& Worker() const { return worker_; }
    RunDialog& Dialog() const { return dialog_; }

private:
    Thread& worker_;
    RunDialog& dialog_;
};
