// Leaving the running state, and the worker as the document sees it.
#include "desktop/runs/run_state.h"

#include "desktop/runs/progress_dialog.h"
#include "desktop/runs/worker.h"

void LeaveRunState(CQuorvelDoc* doc, bool enableWindows) { TheRuns().LeaveRunState(*doc, enableWindows); }

WorkerServices::WorkerServices(Thread& worker, RunDialog& dialog) : worker_(worker), dialog_(dialog) {
    InstallRunServices(this);
}

WorkerServices::~WorkerServices() { InstallRunServices(nullptr); }

bool WorkerServices::WorkerBusy() const { return worker_.IsBusy(); }

void WorkerServices::StopWorker() { worker_.Stop(); }

void WorkerServices::WaitWorkerIdle() { worker_.idle.wait(); }

void WorkerServices::LeaveRunState(CQuorvelDoc& doc, bool enableWindows) {
    RunServices::LeaveRunState(doc, enableWindows);
    dialog_.Hide();
    if (enableWindows) TheWindows().EndRunningState(doc);
}
